#!/usr/bin/env bash
# Runs an example host of docs/host.md on one of the test databases, logged on with the properties a
# host gives: the data source, and where the database wants one the user and the password. The
# settings come from the environment that tests/databases/servers.sh writes. SQLite is reached by its
# driver and file rather than its data source: its driver loses memory that it allocates while it
# reads a data source's settings, which the sanitizers would count against the example.
#   run_example.sh PROGRAM sqlite|postgres|mariadb
set -euo pipefail
program=$1
case $2 in
  sqlite)
    file=${OVDB_TEST_SQLITE_FILE:?start the test databases first}
    exec "$program" "Connection String=DRIVER=OVDB SQLite;Database=$file"
    ;;
  postgres) prefix=OVDB_TEST_POSTGRES ;;
  mariadb) prefix=OVDB_TEST_MARIADB ;;
  *)
    echo "unknown database: $2" >&2
    exit 2
    ;;
esac
dsn=${prefix}_DSN user=${prefix}_USER password=${prefix}_PASSWORD
exec "$program" "DSN=${!dsn:?start the test databases first}" "User ID=${!user}" "Password=${!password}"
