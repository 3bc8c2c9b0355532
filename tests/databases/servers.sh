#!/usr/bin/env bash
# Throw-away database servers for the tests.
#
#   servers.sh start DIR SCRIPTED_DRIVER   make and start PostgreSQL and MariaDB in DIR, write the ODBC
#                                          configuration and DIR/env for the tests
#   servers.sh stop DIR                    stop the servers started in DIR; the files stay
#
# Both servers listen on 127.0.0.1 only, on free ports, and are reached over TCP with a user and a
# password made up for the run. The tests' user may create users of its own and let them into the
# main database, for tests that log on with odd names. When run as root each server runs as its own system user. Only files
# in DIR are written: the machine's ODBC configuration and its own servers are never touched.
#
# DIR/env holds `export NAME=value` lines; reading it points unixODBC at DIR (ODBCSYSINI, ODBCINI:
# the system's odbc.ini and the user's user-odbc.ini), whose odbcinst.ini also makes DIR the folder
# of file DSNs, and tells the tests the DSNs, ports, users and passwords:
#   OVDB_TEST_DATABASES_DIR
#   OVDB_TEST_SQLITE_DSN, OVDB_TEST_SQLITE_FILE
#   OVDB_TEST_POSTGRES_* and OVDB_TEST_MARIADB_*: DSN, FILEDSN, DRIVER, HOST, PORT, USER, PASSWORD,
#                                                 DATABASE, OTHER_DATABASE
#   OVDB_TEST_MARIADB_SINGLE_USER: a MariaDB user of the same password that may hold only one
#                            connection at a time
#   OVDB_TEST_POSTGRES_CURSOR_DSN: the same PostgreSQL database, its rows read from the server as they
#                            are fetched
#   OVDB_TEST_SQLITE_OTHER_DSN, OVDB_TEST_SQLITE_OTHER_FILE, OVDB_TEST_POSTGRES_OTHER_DSN: data sources
#                            of the same drivers that name the other database
#   OVDB_TEST_SCRIPTED_DSN, OVDB_TEST_SCRIPTED_DRIVER, OVDB_TEST_SCRIPTED_FOLDER: the scripted driver's
#                            DSN and name, and the folder where tests put SQLConnect's scripts
#   OVDB_TEST_LEGACY_DRIVER: the older driver name "SQL Server", registered for the PostgreSQL driver;
#                            PGPORT lets a DRIVER= string without a port reach our PostgreSQL
#   OVDB_TEST_QUOTED_USER, OVDB_TEST_DQUOTE_USER, OVDB_TEST_SQUOTE_USER and each's _PASSWORD: accounts
#                            on both servers whose name or password a connection string takes apart
#                            unless it is braced (see quoted_accounts)
#   OVDB_TEST_QUOTED_SCRIPTED_DSN, OVDB_TEST_QUOTED_MARIADB_DSN: data sources of the scripted driver
#                            and of MariaDB whose names begin with a quote
set -euo pipefail

readonly host=127.0.0.1
readonly user=ovdb_user
# A MariaDB user that the server lets hold one connection at a time.
readonly single_user=ovdb_single
readonly database=ovdb_main
readonly other_database=ovdb_other
# Accounts on both servers, as name and password: a user whose name begins with a quote, a password
# that holds a double quote, and one that begins with a single quote.
readonly quoted_accounts=("'cs_bob" hunter2 cs_dquote 'cs"Dq7' cs_squote "'cs_Sq8")

# A text as an SQL string literal, and as a PostgreSQL identifier.
sql_text() { printf "'%s'" "${1//\'/\'\'}"; }
sql_name() { printf '"%s"' "${1//\"/\"\"}"; }

quoted_accounts_sql() {
  local kind=$1 i
  for ((i = 0; i < ${#quoted_accounts[@]}; i += 2)); do
    if [ "$kind" = postgres ]; then
      printf 'CREATE ROLE %s LOGIN PASSWORD %s;\n' "$(sql_name "${quoted_accounts[i]}")" \
        "$(sql_text "${quoted_accounts[i + 1]}")"
    else
      printf "CREATE USER %s@'%s' IDENTIFIED BY %s;\n" "$(sql_text "${quoted_accounts[i]}")" "$host" \
        "$(sql_text "${quoted_accounts[i + 1]}")"
      # The data sources name the main database, which a user must be let into.
      printf "GRANT SELECT ON %s.* TO %s@'%s';\n" "$database" "$(sql_text "${quoted_accounts[i]}")" "$host"
    fi
  done
}

fail() {
  echo "servers.sh: $*" >&2
  exit 1
}

need_tool() {
  command -v "$1" >/dev/null 2>&1 || fail "$1 is missing (${2:-install it})"
}

# Runs a command as the given system user, or as ourselves when we are not root.
as_user() {
  local account=$1
  shift
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u "$account" -- "$@"
  else
    "$@"
  fi
}

# The account a server runs as: its own system user under root, else whoever runs this script.
server_account() {
  if [ "$(id -u)" -ne 0 ]; then
    id -un
  elif id "$1" >/dev/null 2>&1; then
    echo "$1"
  else
    fail "the system user $1 is missing (it comes with the $2 package)"
  fi
}

reachable() {
  as_user "$1" test -w "$2" ||
    fail "the system user $1 cannot write to $2: every folder above it must be open to others (o+x)"
}

port_in_use() {
  (exec 3<>"/dev/tcp/$host/$1") 2>/dev/null
}

free_port() {
  local port tries
  for tries in $(seq 1 50); do
    port=$((20000 + RANDOM % 40000))
    if ! port_in_use "$port"; then
      echo "$port"
      return
    fi
  done
  fail "no free port found on $host"
}

# Letters and digits, with a ";" inside so that connection strings have to brace the password.
make_password() {
  local letters
  letters=$(head -c 64 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 16)
  [ ${#letters} -eq 16 ] || fail "could not make a password"
  echo "${letters:0:8};${letters:8}"
}

odbc_driver_file() {
  local package=$1 name=$2 file
  file=$(dpkg-query -L "$package" 2>/dev/null | grep "/odbc/$name\$" | head -n 1) ||
    fail "the ODBC driver $name is missing (install $package)"
  [ -f "$file" ] || fail "the ODBC driver $name is missing (install $package)"
  echo "$file"
}

postgres_bin() {
  local dir
  dir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
  [ -n "$dir" ] && [ -x "$dir/initdb" ] && [ -x "$dir/pg_ctl" ] ||
    fail "initdb and pg_ctl are missing (install postgresql)"
  echo "$dir"
}

mariadb_server_binary() {
  local found
  found=$(PATH="$PATH:/usr/sbin:/usr/local/sbin" command -v mariadbd) ||
    fail "mariadbd is missing (install mariadb-server)"
  echo "$found"
}

# Waits up to a minute for a check to pass.
wait_until() {
  local what=$1 tries
  shift
  for tries in $(seq 1 120); do
    if "$@" >/dev/null 2>&1; then return 0; fi
    sleep 0.5
  done
  fail "$what does not answer; see its log in $dir"
}

start_postgres() {
  local bin account data sockets password=$1 port=$2
  bin=$(postgres_bin)
  [ -x "$bin/psql" ] || fail "psql is missing (install postgresql-client)"
  account=$(server_account postgres postgresql)
  mkdir -p "$dir/postgres"
  chmod 700 "$dir/postgres"
  [ "$(id -u)" -ne 0 ] || chown "$account:" "$dir/postgres"
  reachable "$account" "$dir/postgres"
  data=$dir/postgres/data
  sockets=$dir/postgres/sockets
  as_user "$account" mkdir -p "$sockets"
  # The administrator reaches the server only through the socket in a folder of the server's
  # account; the tests' user comes over TCP with its password.
  as_user "$account" "$bin/initdb" -D "$data" -U postgres --auth-local=trust --auth-host=scram-sha-256 \
    -E UTF8 --locale=C.UTF-8 >"$dir/postgres/initdb.log" 2>&1 ||
    fail "initdb failed; see $dir/postgres/initdb.log"
  as_user "$account" "$bin/pg_ctl" -D "$data" -l "$dir/postgres/server.log" -w -t 60 \
    -o "-c listen_addresses=$host -c port=$port -c unix_socket_directories=$sockets" start \
    >/dev/null || fail "PostgreSQL did not start; see $dir/postgres/server.log"
  wait_until PostgreSQL as_user "$account" "$bin/psql" -h "$sockets" -p "$port" -U postgres -c 'select 1'
  as_user "$account" "$bin/psql" -q -v ON_ERROR_STOP=1 -h "$sockets" -p "$port" -U postgres postgres <<SQL ||
CREATE ROLE $user LOGIN CREATEROLE PASSWORD '$password';
CREATE DATABASE $database OWNER $user;
CREATE DATABASE $other_database OWNER $user;
$(quoted_accounts_sql postgres)
SQL
    fail "could not create the PostgreSQL user and databases"
}

# mariadb-install-db lets the server's system user log on through the socket without a password.
mariadb_admin() {
  local account=$1
  shift
  as_user "$account" mariadb --no-defaults --socket="$dir/mariadb/mysqld.sock" -u "$account" "$@"
}

start_mariadb() {
  local server account data password=$1 port=$2
  server=$(mariadb_server_binary)
  need_tool mariadb-install-db "install mariadb-server"
  need_tool mariadb "install mariadb-client"
  account=$(server_account mysql mariadb-server)
  mkdir -p "$dir/mariadb"
  chmod 700 "$dir/mariadb"
  [ "$(id -u)" -ne 0 ] || chown "$account:" "$dir/mariadb"
  reachable "$account" "$dir/mariadb"
  data=$dir/mariadb/data
  mariadb-install-db --no-defaults --datadir="$data" --user="$account" --auth-root-authentication-method=socket \
    --skip-test-db >"$dir/mariadb/install.log" 2>&1 || fail "mariadb-install-db failed; see $dir/mariadb/install.log"
  as_user "$account" setsid "$server" --no-defaults --datadir="$data" --socket="$dir/mariadb/mysqld.sock" \
    --port="$port" --bind-address="$host" --skip-name-resolve --pid-file="$dir/mariadb/mysqld.pid" \
    --log-error="$dir/mariadb/server.log" </dev/null >/dev/null 2>&1 &
  wait_until MariaDB mariadb_admin "$account" -e 'select 1'
  mariadb_admin "$account" <<SQL || fail "could not create the MariaDB user and databases"
CREATE USER '$user'@'$host' IDENTIFIED BY '$password';
CREATE DATABASE $database;
CREATE DATABASE $other_database;
GRANT ALL ON $database.* TO '$user'@'$host' WITH GRANT OPTION;
GRANT CREATE USER ON *.* TO '$user'@'$host';
GRANT ALL ON $other_database.* TO '$user'@'$host';
$(quoted_accounts_sql mariadb)
CREATE USER '$single_user'@'$host' IDENTIFIED BY '$password' WITH MAX_USER_CONNECTIONS 1;
GRANT ALL ON $database.* TO '$single_user'@'$host';
SQL
}

# PostgreSQL's driver describes a boolean column as text unless BoolsAsChar is off; the data sources
# turn it off, as a user who wants booleans read as such does.
# The file names under which the dialects' own drivers are installed. MariaDB's driver and the
# scripted driver are each linked under every one of them, so that each dialect can be reached as a
# user reaches it, by its driver's file name.
dialect_driver_files=(SQLSRV32.DLL OVOR8.so SQORA32.DLL MSORCL32.DLL OVINF.so ICLIT09B.DLL OVSYB.so
  SYSYBNT.DLL IVDB2.so DB2CLI.DLL ODBCJT32.DLL VFPODBC.DLL W3ODBCCI.DLL NSQL32.DLL PSQODB32.DLL
  JDEOWODA.DLL OVXML.so MYODBC8W.so PVXODBC.DLL TDATA32.DLL)

# Sections "OVDB MariaDB as FILE" and "OVDB Scripted as FILE" of odbcinst.ini, and data sources
# ovdb_mariadb_as_FILE and ovdb_scripted_as_FILE with the file name's dot made an underscore.
write_dialect_drivers() {
  local scripted=$1 maria_driver=$2 maria_port=$3 file name
  mkdir -p "$dir/drivers/mariadb" "$dir/drivers/scripted"
  for file in "${dialect_driver_files[@]}"; do
    ln -sf "$maria_driver" "$dir/drivers/mariadb/$file"
    ln -sf "$scripted" "$dir/drivers/scripted/$file"
    printf '\n[OVDB MariaDB as %s]\nDriver = %s\n' "$file" "$dir/drivers/mariadb/$file" >>"$dir/odbcinst.ini"
    printf '\n[OVDB Scripted as %s]\nDriver = %s\n' "$file" "$dir/drivers/scripted/$file" >>"$dir/odbcinst.ini"
    name=${file//./_}
    printf '\n[ovdb_mariadb_as_%s]\nDriver = OVDB MariaDB as %s\nServer = %s\nPort = %s\nDatabase = %s\n' \
      "$name" "$file" "$host" "$maria_port" "$database" >>"$dir/odbc.ini"
    printf '\n[ovdb_scripted_as_%s]\nDriver = OVDB Scripted as %s\nScriptFolder = %s\n' \
      "$name" "$file" "$dir/scripts" >>"$dir/odbc.ini"
  done
}

write_odbc_files() {
  local scripted=$1 pg_port=$2 maria_port=$3 sqlite_driver pg_driver maria_driver
  sqlite_driver=$(odbc_driver_file libsqliteodbc libsqlite3odbc.so)
  pg_driver=$(odbc_driver_file odbc-postgresql psqlodbcw.so)
  maria_driver=$(odbc_driver_file odbc-mariadb libmaodbc.so)
  # FileDSNPath names the folder where unixODBC, and the driver's data-source list, find file DSNs.
  cat >"$dir/odbcinst.ini" <<INI
[ODBC]
FileDSNPath = $dir

[OVDB SQLite]
Driver = $sqlite_driver

[OVDB PostgreSQL]
Driver = $pg_driver

[OVDB MariaDB]
Driver = $maria_driver

[OVDB Scripted]
Driver = $scripted

[SQL Server]
Driver = $pg_driver
INI
  cat >"$dir/odbc.ini" <<INI
[ovdb_sqlite]
Driver = OVDB SQLite
Database = $dir/sqlite/main.db

[ovdb_postgres]
Driver = OVDB PostgreSQL
Servername = $host
Port = $pg_port
Database = $database
BoolsAsChar = 0

[ovdb_mariadb]
Driver = OVDB MariaDB
Server = $host
Port = $maria_port
Database = $database

# The PostgreSQL database with its rows read from the server while they are fetched, through a
# cursor of 100 rows at a time, instead of loaded whole at execution.
[ovdb_postgres_cursor]
Driver = OVDB PostgreSQL
Servername = $host
Port = $pg_port
Database = $database
BoolsAsChar = 0
UseDeclareFetch = 1
Fetch = 100

[ovdb_scripted]
Driver = OVDB Scripted
ScriptFolder = $dir/scripts

# Data sources whose names begin with a quote.
['ovdb_scripted]
Driver = OVDB Scripted
ScriptFolder = $dir/scripts

['ovdb_mariadb]
Driver = OVDB MariaDB
Server = $host
Port = $maria_port
Database = $database
INI
  # The user's data sources, apart from the system's: the same drivers and servers under data
  # sources that differ from the first ones only in their settings, another database.
  cat >"$dir/user-odbc.ini" <<INI
[ovdb_sqlite_other]
Driver = OVDB SQLite
Database = $dir/sqlite/other.db

[ovdb_postgres_other]
Driver = OVDB PostgreSQL
Servername = $host
Port = $pg_port
Database = $other_database
BoolsAsChar = 0
INI
  cat >"$dir/postgres.dsn" <<INI
[ODBC]
DRIVER=OVDB PostgreSQL
SERVERNAME=$host
PORT=$pg_port
DATABASE=$database
BOOLSASCHAR=0
INI
  cat >"$dir/mariadb.dsn" <<INI
[ODBC]
DRIVER=OVDB MariaDB
SERVER=$host
PORT=$maria_port
DATABASE=$database
INI
  write_dialect_drivers "$scripted" "$maria_driver" "$maria_port"
}

write_env() {
  local pg_port=$1 pg_password=$2 maria_port=$3 maria_password=$4
  {
    printf 'export %s=%q\n' ODBCSYSINI "$dir" ODBCINI "$dir/user-odbc.ini" OVDB_TEST_DATABASES_DIR "$dir" \
      OVDB_TEST_SQLITE_DSN ovdb_sqlite OVDB_TEST_SQLITE_FILE "$dir/sqlite/main.db" \
      OVDB_TEST_SQLITE_OTHER_DSN ovdb_sqlite_other OVDB_TEST_SQLITE_OTHER_FILE "$dir/sqlite/other.db" \
      OVDB_TEST_POSTGRES_OTHER_DSN ovdb_postgres_other \
      OVDB_TEST_POSTGRES_DSN ovdb_postgres OVDB_TEST_POSTGRES_FILEDSN "$dir/postgres.dsn" \
      OVDB_TEST_POSTGRES_DRIVER "OVDB PostgreSQL" OVDB_TEST_POSTGRES_HOST "$host" \
      OVDB_TEST_POSTGRES_PORT "$pg_port" OVDB_TEST_POSTGRES_USER "$user" \
      OVDB_TEST_POSTGRES_PASSWORD "$pg_password" OVDB_TEST_POSTGRES_DATABASE "$database" \
      OVDB_TEST_POSTGRES_OTHER_DATABASE "$other_database" \
      OVDB_TEST_POSTGRES_CURSOR_DSN ovdb_postgres_cursor \
      OVDB_TEST_MARIADB_DSN ovdb_mariadb OVDB_TEST_MARIADB_FILEDSN "$dir/mariadb.dsn" \
      OVDB_TEST_MARIADB_DRIVER "OVDB MariaDB" OVDB_TEST_MARIADB_HOST "$host" \
      OVDB_TEST_MARIADB_PORT "$maria_port" OVDB_TEST_MARIADB_USER "$user" \
      OVDB_TEST_MARIADB_PASSWORD "$maria_password" OVDB_TEST_MARIADB_DATABASE "$database" \
      OVDB_TEST_MARIADB_OTHER_DATABASE "$other_database" OVDB_TEST_MARIADB_SINGLE_USER "$single_user" \
      OVDB_TEST_SCRIPTED_DSN ovdb_scripted OVDB_TEST_SCRIPTED_DRIVER "OVDB Scripted" \
      OVDB_TEST_SCRIPTED_FOLDER "$dir/scripts" \
      OVDB_TEST_LEGACY_DRIVER "SQL Server" PGPORT "$pg_port" \
      OVDB_TEST_QUOTED_USER "${quoted_accounts[0]}" OVDB_TEST_QUOTED_USER_PASSWORD "${quoted_accounts[1]}" \
      OVDB_TEST_DQUOTE_USER "${quoted_accounts[2]}" OVDB_TEST_DQUOTE_USER_PASSWORD "${quoted_accounts[3]}" \
      OVDB_TEST_SQUOTE_USER "${quoted_accounts[4]}" OVDB_TEST_SQUOTE_USER_PASSWORD "${quoted_accounts[5]}" \
      OVDB_TEST_QUOTED_SCRIPTED_DSN "'ovdb_scripted" OVDB_TEST_QUOTED_MARIADB_DSN "'ovdb_mariadb"
  } >"$dir/env"
}

start() {
  local scripted=$2 pg_port pg_password maria_port maria_password
  dir=$1
  [ -f "$scripted" ] || fail "the scripted ODBC driver $scripted is missing; build it first"
  scripted=$(realpath "$scripted")
  [ ! -e "$dir/env" ] || fail "$dir already holds servers; stop them and remove the folder first"
  # A start that fails half-way stops what it started.
  trap 'status=$?; [ $status -eq 0 ] || (stop_postgres; stop_mariadb) || true; exit $status' EXIT
  need_tool runuser "install util-linux"
  need_tool dpkg-query "a Debian system is needed"
  mkdir -p "$dir/sqlite" "$dir/scripts"
  dir=$(realpath "$dir")
  pg_port=$(free_port)
  pg_password=$(make_password)
  start_postgres "$pg_password" "$pg_port"
  maria_port=$(free_port)
  [ "$maria_port" != "$pg_port" ] || maria_port=$(free_port)
  maria_password=$(make_password)
  start_mariadb "$maria_password" "$maria_port"
  write_odbc_files "$scripted" "$pg_port" "$maria_port"
  write_env "$pg_port" "$pg_password" "$maria_port" "$maria_password"
  trap - EXIT
  echo "servers.sh: PostgreSQL on $host:$pg_port and MariaDB on $host:$maria_port; settings in $dir/env"
}

stop_postgres() {
  local data=$dir/postgres/data account
  [ -f "$data/postmaster.pid" ] || return 0
  account=$(stat -c %U "$data")
  as_user "$account" "$(postgres_bin)/pg_ctl" -D "$data" -m fast -w -t 60 stop >/dev/null ||
    fail "PostgreSQL in $data did not stop"
}

stop_mariadb() {
  local pidfile=$dir/mariadb/mysqld.pid pid tries
  [ -f "$pidfile" ] || return 0
  pid=$(cat "$pidfile")
  kill "$pid" 2>/dev/null || return 0
  for tries in $(seq 1 120); do
    kill -0 "$pid" 2>/dev/null || return 0
    sleep 0.5
  done
  fail "MariaDB (process $pid) did not stop"
}

stop() {
  dir=$1
  [ -d "$dir" ] || fail "$dir does not exist"
  local status=0
  (stop_postgres) || status=1
  (stop_mariadb) || status=1
  return $status
}

case "${1:-}" in
  start)
    [ $# -eq 3 ] || fail "usage: servers.sh start DIR SCRIPTED_DRIVER"
    start "$2" "$3"
    ;;
  stop)
    [ $# -eq 2 ] || fail "usage: servers.sh stop DIR"
    stop "$2"
    ;;
  *)
    sed -n '2,7p' "$0"
    exit 2
    ;;
esac
