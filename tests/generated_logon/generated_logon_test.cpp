// Logons with user names and passwords made of what connection strings, SQL and the drivers treat
// specially: ";", braces, quotes, "=", blanks at either end and inside, letters beyond the Basic
// Multilingual Plane. Accounts with such names are made on PostgreSQL and MariaDB for the run, and
// each logs on through every way a host has: a data source, a data source with its own properties,
// a file DSN, a connection string, the dialog's tree, and a second statement on its own connection.
// Each logon must reach its own account, its completed logon must log on again unchanged, and no
// password may show in the trace, an error text or a display name.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "dbdll/odbc/logon/logon_property_names.h"
#include "dbdll/src/host_records.h"
#include "dbdll/src/properties.h"
#include "ovdb/ovdb.h"
#include "platform/library.h"
#include "platform/testing/registry_fixture.h"
#include "tests/databases/odbc_session.h"
#include "tests/logon/host_logon.h"
#include "tests/query/query_session.h"

namespace ovdb::logon_testing {
namespace {

using namespace logon_property;
using ovdb::testing::Braced;

constexpr std::u16string_view kLoggerKey = u"Software\\Quillmont\\10.0\\Oravex Reports";

// ---------------------------------------------------------------------------------------------
// The generated accounts

// A generator of its own, so that the same seed makes the same names with every standard library.
class Generator {
 public:
  explicit Generator(uint64_t seed) : state_(seed) {}
  size_t Below(size_t bound) {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<size_t>((state_ >> 33) % bound);
  }
  template <typename T>
  const T& Pick(const std::vector<T>& from) {
    return from[Below(from.size())];
  }

 private:
  uint64_t state_;
};

// The characters that take a value apart, or would if a reader got them wrong. Each account's name
// and password begin with one of them in turn, so that every one stands first somewhere.
const std::vector<std::u16string> kSpecials = {u" ", u"{", u"'", u"\"", u";", u"=", u"}"};

struct Account {
  std::u16string user;
  std::u16string password;
};

// What a database keeps of a user name: MariaDB keeps names in a character set without letters
// beyond the plane, and its driver trims blanks at either end of a name, on every way it connects.
struct NameRules {
  bool lettersBeyondTheBmp;
  bool blanksAtTheEnds;
};

// The names hold the test's own mark and a number, so that they clash with no account of anyone
// else; passwords and names are made of different letters, so that a password's piece found in the
// trace cannot be a piece of a name.
std::vector<Account> MakeAccounts(uint64_t seed, int count, NameRules rules) {
  Generator generator(seed);
  std::vector<std::u16string> nameParts = kSpecials;
  for (const char16_t* plain : {u"ab", u"xy", u"mno", u"k"}) nameParts.push_back(plain);
  if (rules.lettersBeyondTheBmp) nameParts.push_back(u"\U0001D4B3");  // MATHEMATICAL SCRIPT SMALL X
  // Every other name is one that a connection string carries without braces: odd, but with no ";"
  // or quote, and beginning with neither "{" nor a blank.
  std::vector<std::u16string> bareParts;
  for (const std::u16string& part : nameParts)
    if (part.find_first_of(u";'\"") == std::u16string::npos) bareParts.push_back(part);
  const std::vector<std::u16string> bareStarts = {u"=", u"}", u"k"};
  // A run of capitals stands for a plain part of a password: made anew each time, so that a piece
  // of one password found in the trace names that password alone.
  std::vector<std::u16string> passwordParts = kSpecials;
  for (const char16_t* other : {u"", u"", u"", u"\U0001F511", u"\U0001D513"})  // KEY, FRAKTUR CAPITAL P
    passwordParts.push_back(other);
  const auto passwordPart = [&]() {
    std::u16string part = generator.Pick(passwordParts);
    if (part.empty())
      for (int letter = 0; letter < 4; ++letter) part += static_cast<char16_t>(u'A' + generator.Below(26));
    return part;
  };

  std::vector<std::u16string> nameStarts = kSpecials;
  if (!rules.blanksAtTheEnds) nameStarts.erase(nameStarts.begin());
  std::vector<Account> accounts;
  for (int i = 0; i < count; ++i) {
    const bool bare = i % 2 == 1;
    Account account;
    account.user = (bare ? bareStarts[static_cast<size_t>(i / 2) % bareStarts.size()]
                         : nameStarts[static_cast<size_t>(i / 2) % nameStarts.size()]) +
                   u"ovgen" + ToUtf16(std::to_string(i));
    for (int p = 0; p < 4; ++p) account.user += generator.Pick(bare ? bareParts : nameParts);
    account.password = kSpecials[static_cast<size_t>(i) % kSpecials.size()];
    for (int p = 0; p < 7; ++p) account.password += passwordPart();
    // Some end in a blank too.
    if (i % 3 == 0) {
      if (rules.blanksAtTheEnds && !bare) account.user += u" ";
      account.password += u" ";
    }
    if (account.user.back() == u' ' && (bare || !rules.blanksAtTheEnds)) account.user += u"k";
    accounts.push_back(account);
  }
  return accounts;
}

// A value as a connection string carries it: in braces, with a "}" doubled, where a reader could take
// it apart (it holds ";" or a quote, or begins with "{" or a blank), else as it is. The drivers'
// readers differ: PostgreSQL's takes the braces off a password only, so a user name that needs them
// cannot reach it in a connection string at all.
template <typename Char>
std::basic_string<Char> Written(const std::basic_string<Char>& value) {
  const bool needsBraces = value.find_first_of(std::basic_string<Char>{Char{';'}, Char{'"'}, Char{'\''}}) !=
                               std::basic_string<Char>::npos ||
                           (!value.empty() && (value.front() == Char{'{'} || value.front() == Char{' '}));
  return needsBraces ? Braced(std::basic_string_view<Char>(value)) : value;
}

// The password itself and each piece of it between its special characters that holds a run of
// capitals: a value cut at one of them would show a piece, and only the password holds that piece.
std::vector<std::string> TellingPieces(const std::u16string& password) {
  std::vector<std::string> pieces{ToUtf8(password)};
  std::u16string piece;
  const auto flush = [&] {
    if (piece.find_first_of(u"ABCDEFGHIJKLMNOPQRSTUVWXYZ") != std::u16string::npos)
      pieces.push_back(ToUtf8(piece));
    piece.clear();
  };
  for (const char16_t c : password) {
    if (std::u16string_view(u" {}'\";=").find(c) != std::u16string_view::npos)
      flush();
    else
      piece += c;
  }
  flush();
  return pieces;
}

// A text literal and an identifier in SQL, their quotes doubled.
std::u16string Quoted(std::u16string_view text, char16_t quote) {
  std::u16string quoted(1, quote);
  for (const char16_t c : text) {
    quoted += c;
    if (c == quote) quoted += c;
  }
  return quoted + quote;
}

// ---------------------------------------------------------------------------------------------
// The databases

struct Database {
  const char* name;
  const char* prefix;  // of its settings in the env file
  const char16_t* hostKeyword;
  // The account a logon reached, as the database names it.
  const char16_t* whoQuery;
  NameRules names;
  // The dialect that runs a second open statement on a connection of its own, as a data source.
  const char* cloningDsn;
  std::function<std::vector<std::u16string>(const Account&)> create;
  std::function<std::vector<std::u16string>(const Account&)> drop;
  std::function<std::u16string(const Account&)> reached;
};

std::string Of(const Database& database, const char* suffix) {
  return Setting((std::string(database.prefix) + "_" + suffix).c_str());
}
std::u16string Of16(const Database& database, const char* suffix) {
  return ToUtf16(Of(database, suffix));
}

const std::u16string kMariaDbHost = u"@'127.0.0.1'";

std::vector<Database> Databases() {
  return {
      {"PostgreSQL",
       "OVDB_TEST_POSTGRES",
       u"SERVERNAME",
       u"SELECT current_user",
       {true, true},
       nullptr,
       [](const Account& a) {
         return std::vector<std::u16string>{
             u"DROP ROLE IF EXISTS " + Quoted(a.user, u'"'),
             u"CREATE ROLE " + Quoted(a.user, u'"') + u" LOGIN PASSWORD " + Quoted(a.password, u'\'')};
       },
       [](const Account& a) {
         return std::vector<std::u16string>{u"DROP ROLE IF EXISTS " + Quoted(a.user, u'"')};
       },
       [](const Account& a) { return a.user; }},
      {"MariaDB",
       "OVDB_TEST_MARIADB",
       u"SERVER",
       u"SELECT CURRENT_USER()",
       {false, false},
       "ovdb_mariadb_as_SQLSRV32_DLL",
       [](const Account& a) {
         const std::u16string who = Quoted(a.user, u'\'') + kMariaDbHost;
         return std::vector<std::u16string>{
             u"DROP USER IF EXISTS " + who,
             u"CREATE USER " + who + u" IDENTIFIED BY " + Quoted(a.password, u'\''),
             u"GRANT SELECT ON " + ToUtf16(Setting("OVDB_TEST_MARIADB_DATABASE")) + u".* TO " + who};
       },
       [](const Account& a) {
         return std::vector<std::u16string>{u"DROP USER IF EXISTS " + Quoted(a.user, u'\'') + kMariaDbHost};
       },
       [](const Account& a) { return a.user + u"@127.0.0.1"; }},
  };
}

// Runs the statements as the run's own user, through the driver manager alone; the first failure
// as a text.
std::string RunAsTheRunsUser(const Database& database, const std::vector<std::u16string>& statements) {
  testing::OdbcSession session;
  const std::string text = "DSN=" + Of(database, "DSN") + ";UID=" + Of(database, "USER") +
                           ";PWD=" + Braced(Of(database, "PASSWORD"));
  if (!SQL_SUCCEEDED(session.DriverConnect(text))) return "the connect failed: " + session.Why();
  for (const std::u16string& sql : statements) {
    SQLHSTMT statement = SQL_NULL_HSTMT;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, session.Connection(), &statement)))
      return "no statement";
    // The braces of the names are no escape sequences for the driver to rewrite.
    SQLSetStmtAttr(statement, SQL_ATTR_NOSCAN, reinterpret_cast<SQLPOINTER>(SQL_NOSCAN_ON), 0);
    std::u16string copy = sql;
    const SQLRETURN ran = SQLExecDirectW(statement, reinterpret_cast<SQLWCHAR*>(copy.data()), SQL_NTS);
    std::string why;
    if (!SQL_SUCCEEDED(ran)) {
      SQLWCHAR state[6] = {};
      SQLWCHAR message[1024] = {};
      SQLINTEGER native = 0;
      SQLSMALLINT length = 0;
      SQLGetDiagRecW(SQL_HANDLE_STMT, statement, 1, state, &native, message, 1024, &length);
      why = ToUtf8(reinterpret_cast<const char16_t*>(message));
    }
    SQLFreeHandle(SQL_HANDLE_STMT, statement);
    if (!SQL_SUCCEEDED(ran)) return ToUtf8(sql) + ": " + why;
  }
  return "";
}

// The accounts of one database, made for the test and dropped after it, however it ends.
class MadeAccounts {
 public:
  MadeAccounts(const Database& database, std::vector<Account> accounts)
      : database_(database), accounts_(std::move(accounts)) {}
  ~MadeAccounts() {
    for (const Account& account : accounts_)
      EXPECT_EQ(RunAsTheRunsUser(database_, database_.drop(account)), "")
          << database_.name << ": the account [" << ToUtf8(account.user) << "] was not dropped";
  }
  MadeAccounts(const MadeAccounts&) = delete;
  MadeAccounts& operator=(const MadeAccounts&) = delete;

  // The first failure as a text.
  std::string Make() const {
    for (const Account& account : accounts_) {
      const std::string made = RunAsTheRunsUser(database_, database_.create(account));
      if (!made.empty()) return "the account [" + ToUtf8(account.user) + "] was not made: " + made;
    }
    return "";
  }
  const std::vector<Account>& Accounts() const { return accounts_; }

 private:
  const Database& database_;
  std::vector<Account> accounts_;
};

// Whom the account reaches through the driver manager alone, by SQLConnect with the data source and
// by SQLDriverConnect with the driver's string; a text in parentheses when it fails.
std::string PlainlyReached(const Database& database, const Account& account, bool byDriverString) {
  testing::OdbcSession session;
  const SQLRETURN connected =
      byDriverString
          ? session.DriverConnect("DRIVER={" + Of(database, "DRIVER") + "};" + ToUtf8(database.hostKeyword) +
                                  "=" + Of(database, "HOST") + ";PORT=" + Of(database, "PORT") +
                                  ";DATABASE=" + Of(database, "DATABASE") + ";UID=" +
                                  Written(ToUtf8(account.user)) + ";PWD=" + Written(ToUtf8(account.password)))
          : session.Connect(Of(database, "DSN"), ToUtf8(account.user), ToUtf8(account.password));
  if (!SQL_SUCCEEDED(connected)) return "(" + session.Why() + ")";
  SQLHSTMT statement = SQL_NULL_HSTMT;
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, session.Connection(), &statement)))
    return "(no statement)";
  std::u16string sql = database.whoQuery;
  std::string value = "(the query failed)";
  if (SQL_SUCCEEDED(SQLExecDirectW(statement, reinterpret_cast<SQLWCHAR*>(sql.data()), SQL_NTS)) &&
      SQL_SUCCEEDED(SQLFetch(statement))) {
    std::vector<char16_t> buffer(1024, u'\0');
    SQLLEN length = 0;
    if (SQL_SUCCEEDED(SQLGetData(statement, 1, SQL_C_WCHAR, buffer.data(),
                                 static_cast<SQLLEN>(buffer.size() * sizeof(char16_t)), &length)))
      value = ToUtf8(buffer.data());
  }
  SQLFreeHandle(SQL_HANDLE_STMT, statement);
  return value;
}

// ---------------------------------------------------------------------------------------------
// Reading through the exports

using query_testing::FirstValue;
using query_testing::Rowset;

// ---------------------------------------------------------------------------------------------
// The dialog, played as a host plays it

struct DialogFreer {
  void operator()(DbLogonInfo* logon) const { DbFreeLogonInfo(logon); }
};
using Dialog = std::unique_ptr<DbLogonInfo, DialogFreer>;

DbProperty* FindDeep(const DbPropertyCollection& tree, std::u16string_view name) {
  for (uint32_t i = 0; i < tree.count; ++i) {
    DbProperty* property = tree.items[i];
    if (!property) continue;
    if (property->name && name == property->name) return property;
    if (property->children) {
      if (DbProperty* found = FindDeep(*property->children, name)) return found;
    }
  }
  return nullptr;
}

DbProperty& Find(DbPropertyCollection& tree, std::u16string_view name) {
  DbProperty* property = FindDeep(tree, name);
  if (!property) throw std::runtime_error("the dialog has no " + ToUtf8(name));
  return *property;
}

DbPropertyCollection& ChildrenOf(DbProperty& property) {
  if (!property.children)
    throw std::runtime_error("the dialog's " + ToUtf8(property.name) + " has no children");
  return *property.children;
}

uint32_t NumberOf(const DbProperty& property) {
  return property.value && property.value->data ? *static_cast<const uint32_t*>(property.value->data) : 999u;
}

// Sends the event to the property's handler and applies the answer as a host does.
void Send(DbPropertyCollection& tree, std::u16string_view name) {
  const uint32_t handler = NumberOf(Find(ChildrenOf(Find(tree, name)), PropInfo_RequestHandler));
  DbPropertyCollection* raw = nullptr;
  if (DbHandleUIPropertyRequest(nullptr, handler, nullptr, nullptr, nullptr, &tree, &raw, nullptr) != 0)
    throw std::runtime_error("the dialog's " + ToUtf8(name) + " did not answer");
  const DbPropertyCollectionPtr answer(raw);
  if (!answer) return;
  for (uint32_t i = 0; i < answer->count; ++i) {
    DbProperty& entry = *answer->items[i];
    DbProperty& target = Find(tree, entry.name);
    const uint32_t code = NumberOf(*entry.children->items[0]);
    DbProperty& value = *entry.children->items[1];
    if (code == UpdateMessage_SetValue) SetPropertyBoolean(target, GetPropertyBoolean(value, true));
    if (code == UpdateMessage_ReplaceProperties) {
      RemoveProperty(ChildrenOf(target), PropInfo_TabProperties, {});
      for (uint32_t t = 0; t < value.children->count; ++t) {
        DbProperty& tab = *value.children->items[t];
        if (tab.children && FindDeep(*tab.children, PropInfo_Tab))
          AppendPropertyCopy(ChildrenOf(target), &Find(*tab.children, PropInfo_TabProperties));
      }
    }
  }
}

// The fresh dialog with the data source picked and the account typed on the connection tab.
Dialog FilledDialog(const std::u16string& dsn, const Account& account) {
  const HostRecordPtr<DbLogonInfo> nothingSaved = NewHostRecord<DbLogonInfo>();
  DbLogonInfo* raw = nullptr;
  if (DbFetchLogonUIInfo(nullptr, nothingSaved.get(), nullptr, u"en", &raw) != 0) {
    DbFreeLogonInfo(raw);
    throw std::runtime_error("the dialog could not be fetched");
  }
  Dialog dialog(raw);
  DbPropertyCollection& tree = *dialog->properties;
  SetPropertyBoolean(Find(tree, UseDsn), true);
  Send(tree, UseDsn);
  SetPropertyString(Find(tree, Dsn), dsn);
  Send(tree, u"Connection Tab");
  SetPropertyString(Find(tree, UserId), account.user);
  SetPropertyString(Find(tree, Password), account.password);
  return dialog;
}

// ---------------------------------------------------------------------------------------------
// The ways of logging on

enum class Way { Dsn, DsnProperties, FileDsn, ConnectionString, DialogTree, Clone, CloneDsnProperties };

struct Road {
  const char* name;
  Way way;
};
const Road kRoads[] = {
    {"DSN", Way::Dsn},
    {"DSN with its own properties", Way::DsnProperties},
    {"file DSN", Way::FileDsn},
    {"connection string", Way::ConnectionString},
    {"dialog", Way::DialogTree},
    {"second statement", Way::Clone},
    {"second statement with the DSN's own properties", Way::CloneDsnProperties},
};

// One logon of a road, the record it hands in kept alive as long as the test needs it.
struct Attempt {
  HostLogon logon;
  Dialog dialog;
  DbLogonInfo dialogLogon{};

  const DbLogonInfo* Record() const { return dialog ? &dialogLogon : logon.get(); }
};

void Prepare(Attempt& attempt, const Database& database, const Road& road, const Account& account) {
  switch (road.way) {
    case Way::Dsn:
    case Way::DsnProperties:
    case Way::Clone:
    case Way::CloneDsnProperties: {
      const bool cloning = road.way == Way::Clone || road.way == Way::CloneDsnProperties;
      attempt.logon.Text(u"DSN", cloning ? ToUtf16(database.cloningDsn) : Of16(database, "DSN"));
      if (road.way == Way::DsnProperties || road.way == Way::CloneDsnProperties)
        attempt.logon.Boolean(u"UseDSNProperties", true);
      attempt.logon.Text(u"User ID", account.user).Text(u"Password", account.password);
      return;
    }
    case Way::FileDsn:
      attempt.logon.Text(u"FILEDSN", HostPath(Of(database, "FILEDSN")))
          .Text(u"User ID", account.user)
          .Text(u"Password", account.password);
      return;
    case Way::ConnectionString:
      attempt.logon.Text(u"Connection String",
                         u"DRIVER={" + Of16(database, "DRIVER") + u"};" + database.hostKeyword + u"=" +
                             Of16(database, "HOST") + u";PORT=" + Of16(database, "PORT") + u";DATABASE=" +
                             Of16(database, "DATABASE") + u";UID=" + Written(account.user) + u";PWD=" +
                             Written(account.password));
      return;
    case Way::DialogTree:
      attempt.dialog = FilledDialog(Of16(database, "DSN"), account);
      attempt.dialogLogon.size = sizeof(DbLogonInfo);
      attempt.dialogLogon.properties = attempt.dialog->properties;
      return;
  }
}

// Whom the logon reached; for a second statement, whom the statement beside an open one reached,
// and that it ran on a connection of its own.
std::u16string Reached(const Database& database, const Road& road, DbServerHandle* server) {
  if (road.way != Way::Clone && road.way != Way::CloneDsnProperties)
    return FirstValue(server, database.whoQuery);
  Rowset first;
  const std::u16string firstConnection =
      FirstValue(server, u"SELECT CONNECTION_ID() UNION ALL SELECT 0", &first);
  if (!first) return u"(the first statement failed: " + firstConnection + u")";
  std::u16string second = FirstValue(server, u"SELECT CONCAT(CURRENT_USER(), '/', CONNECTION_ID())");
  const size_t slash = second.rfind(u'/');
  if (slash == std::u16string::npos) return second;
  if (second.substr(slash + 1) == firstConnection)
    return u"(the second statement ran on the first one's connection)";
  return second.substr(0, slash);
}

bool Holds(std::u16string_view text, const Account& account) {
  for (const std::string& piece : TellingPieces(account.password))
    if (ToUtf8(text).find(piece) != std::string::npos) return true;
  return false;
}

// ---------------------------------------------------------------------------------------------

class GeneratedLogon : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const std::filesystem::path bin =
        std::filesystem::path(std::u16string(platform::ModuleFileName(platform::ThisModule()))).parent_path();
    LogFile() = (std::filesystem::temp_directory_path() / "ovdb_generated_logon_test.log").string();
    std::filesystem::remove(LogFile());
    testing::SetVariable("OVLOGGER_FILE", LogFile());
    testing::SetVariable("OVLOGGER_LEVEL", "30");
    Registry() = std::make_unique<platform::testing::ScopedRegistry>();
    RegisterTestDataSources(*Registry());
#ifdef _WIN32
    // Wine's registry knows the data source of the dialect that clones only when told.
    Registry()->Set(platform::RegistryRoot::CurrentUser,
                    u"Software\\ODBC\\ODBC.INI\\ovdb_mariadb_as_SQLSRV32_DLL", u"Driver",
                    std::u16string(u"SQLSRV32.DLL"));
#endif
    Registry()->Set(platform::RegistryRoot::LocalMachine, kLoggerKey, u"CommonFiles", (bin / "").u16string());
  }
  static void TearDownTestSuite() {
    testing::SetVariable("OVLOGGER_LEVEL", "");
    Registry().reset();
    std::filesystem::remove(LogFile());
  }
  static std::string& LogFile() {
    static std::string file;
    return file;
  }
  static std::unique_ptr<platform::testing::ScopedRegistry>& Registry() {
    static std::unique_ptr<platform::testing::ScopedRegistry> registry;
    return registry;
  }
};

constexpr uint64_t kSeed = 20270103;
constexpr int kAccountsPerDatabase = 14;

TEST_F(GeneratedLogon, EveryWayReachesItsOwnAccountAndShowsNoPassword) {
  std::vector<Account> everyAccount;
  std::vector<std::string> notes;
  {
    const StartedDriver driver;
    for (const Database& database : Databases()) {
      const MadeAccounts made(
          database, MakeAccounts(kSeed + everyAccount.size(), kAccountsPerDatabase, database.names));
      const std::vector<Account>& accounts = made.Accounts();
      everyAccount.insert(everyAccount.end(), accounts.begin(), accounts.end());
      ASSERT_EQ(made.Make(), "") << database.name;
      for (const Account& account : accounts) {
        // What the ODBC driver carries of the account by itself: a road is held to reach the account
        // where the driver manager alone reaches it the same way.
        const std::string own = ToUtf8(database.reached(account));
        const std::string byConnect = PlainlyReached(database, account, false);
        const std::string byString = PlainlyReached(database, account, true);
        EXPECT_TRUE(byConnect == own || byString == own)
            << database.name << ": the driver manager alone does not reach [" << ToUtf8(account.user)
            << "]: by SQLConnect " << byConnect << ", by SQLDriverConnect " << byString;
        if (byString != own)
          notes.push_back(std::string(database.name) + ": its ODBC driver does not carry the user [" +
                          ToUtf8(account.user) + "] with the password [" + ToUtf8(account.password) +
                          "] in a connection string (" + byString +
                          "); only the ways that may use SQLConnect are held to reach it");
        for (const Road& road : kRoads) {
          if (!database.cloningDsn && (road.way == Way::Clone || road.way == Way::CloneDsnProperties))
            continue;
          const bool mayUseSqlConnect = road.way == Way::DsnProperties || road.way == Way::CloneDsnProperties;
          const bool mustReach = byString == own || (mayUseSqlConnect && byConnect == own);
          const std::string where = std::string(database.name) + ", " + road.name + ", user [" +
                                    ToUtf8(account.user) + "] password [" + ToUtf8(account.password) + "]: ";
          Attempt attempt;
          try {
            Prepare(attempt, database, road, account);
          } catch (const std::exception& e) {
            ADD_FAILURE() << where << e.what();
            continue;
          }
          const LogonAnswer first = LogOn(attempt.Record());
          EXPECT_FALSE(Holds(first.AllErrorText(), account))
              << where << "the error text shows the password: " << ToUtf8(first.AllErrorText());
          if (first.result != DbErr_NoError || !first.completed) {
            if (mustReach)
              ADD_FAILURE() << where << "the logon answered " << first.result << ": "
                            << ToUtf8(first.AllErrorText());
            continue;
          }
          const std::u16string shown = ServerName(first.server).value_or(u"(no display name)");
          EXPECT_FALSE(Holds(shown, account))
              << where << "the display name shows the password: " << ToUtf8(shown);
          EXPECT_EQ(ToUtf8(Reached(database, road, first.server)), ToUtf8(database.reached(account)))
              << where << "the logon reached another account";

          const LogonAnswer again = LogOn(first.completed);
          EXPECT_FALSE(Holds(again.AllErrorText(), account))
              << where
              << "the error text of the second logon shows the password: " << ToUtf8(again.AllErrorText());
          if (again.result != DbErr_NoError || !again.completed) {
            ADD_FAILURE() << where << "the completed logon answered " << again.result << ": "
                          << ToUtf8(again.AllErrorText());
            continue;
          }
          EXPECT_EQ(ToUtf8(Reached(database, road, again.server)), ToUtf8(database.reached(account)))
              << where << "the completed logon reached another account";
          EXPECT_EQ(DescribeProperties(again.completed->properties),
                    DescribeProperties(first.completed->properties))
              << where << "the completed logon came back changed";
        }
      }
    }
  }

  for (const std::string& note : notes) std::cout << note << "\n";

  const std::string trace = ReadFileText(LogFile());
  EXPECT_NE(trace.find("succeeded"), std::string::npos) << "the logger wrote nothing";
  for (const Account& account : everyAccount) {
    for (const std::string& piece : TellingPieces(account.password)) {
      const size_t at = trace.find(piece);
      if (at == std::string::npos) continue;
      const size_t lineStart = trace.rfind('\n', at) + 1;
      ADD_FAILURE() << "the trace shows [" << piece << "] of the password [" << ToUtf8(account.password)
                    << "] of [" << ToUtf8(account.user)
                    << "]: " << trace.substr(lineStart, trace.find('\n', at) - lineStart);
    }
  }
}

}  // namespace
}  // namespace ovdb::logon_testing
