#!/usr/bin/env bash
# Runs the report example. Without a connection string it makes a small SQLite sales database in a
# temporary folder and reaches it through the SQLite ODBC driver's file, so that nothing needs to be
# configured; the folder is removed afterwards.
#   run_report.sh PROGRAM [CONNECTION-STRING]
# A PROGRAM built for Windows (.exe) runs under Wine, whose ODBC hands on to unixODBC.
set -euo pipefail
program=$1
here=$(cd "$(dirname "$0")" && pwd)

if [ $# -ge 2 ]; then
  connection=$2
else
  folder=$(mktemp -d "${TMPDIR:-/tmp}/ovdb-report.XXXXXX")
  trap 'rm -rf "$folder"' EXIT
  sqlite3 "$folder/sales.db" <"$here/sales.sql"
  driver=$(dpkg-query -L libsqliteodbc | grep '/libsqlite3odbc\.so$' | head -n 1)
  connection="DRIVER=$driver;Database=$folder/sales.db"
fi

run=("$program")
case $program in *.exe) run=(wine "$program") ;; esac
# A test matches the output only, so a failure must show in it.
status=0
"${run[@]}" "$connection" || status=$?
if [ "$status" -ne 0 ]; then
  echo "report: failed with status $status"
  exit "$status"
fi
