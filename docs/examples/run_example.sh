#!/usr/bin/env bash
# Runs an example host of docs/host.md on one of the test databases, logged on with the properties a
# host gives: the data source, and where the database wants one the user and the password. The
# settings come from the environment that tests/databases/servers.sh writes. SQLite is reached by its
# driver and file rather than its data source: its driver loses memory that it allocates while it
# reads a data source's settings, which the sanitizers would count against the example.
#   run_example.sh PROGRAM sqlite|postgres|mariadb
# A test may match the output only, so a failure must show in it.
set -euo pipefail
program=$1
case $2 in
  sqlite)
    file=${OVDB_TEST_SQLITE_FILE:?start the test databases first}
    properties=("Connection String=DRIVER=OVDB SQLite;Database=$file")
    ;;
  postgres | mariadb)
    prefix=OVDB_TEST_${2^^}
    dsn=${prefix}_DSN user=${prefix}_USER password=${prefix}_PASSWORD
    properties=("DSN=${!dsn:?start the test databases first}" "User ID=${!user}" "Password=${!password}")
    ;;
  *)
    echo "unknown database: $2" >&2
    exit 2
    ;;
esac
status=0
"$program" "${properties[@]}" || status=$?
if [ "$status" -ne 0 ]; then
  echo "example: failed with status $status"
  exit "$status"
fi
