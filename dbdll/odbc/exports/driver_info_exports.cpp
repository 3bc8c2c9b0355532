// What the host asks about the driver's abilities, and how it should arrange the joins and links of
// a report query for the database behind a logon.
#include <cstdint>
#include <optional>

#include "dbdll/odbc/connection/connection.h"
#include "dbdll/odbc/exports/guarded.h"
#include "dbdll/odbc/exports/server_handle.h"
#include "ovdb/exports.h"
#include "src/settings.h"

namespace ovdb {
namespace {

// Answers that are the same for every logon.
struct ConstantAnswer {
  uint32_t first;
  uint32_t last;
  uint32_t answer;
};
constexpr ConstantAnswer kConstantAnswers[] = {
    {1, 9, 1},   {10, 10, 0}, {11, 13, 1}, {17, 17, 0xFFFFFFFFu}, {21, 21, 0x08000000u},
    {23, 24, 1}, {26, 26, 1},
};

// Answers that depend on the logon's primary connection.
enum ServerInfo : uint32_t {
  ServerInfo_OuterJoins = 16,
  ServerInfo_IdentifierQuote = 18,
  ServerInfo_ApplyInnerJoinsFirst = 27,
  ServerInfo_SortLinksByJoinType = 31,
  ServerInfo_SortLinksByLevel = 32,
  ServerInfo_AvoidCyclicSmartLinks = 33,
  ServerInfo_AvoidManyToOneSmartLinks = 34,
  ServerInfo_KnownServerFamily = 37,
};

std::optional<uint32_t> ConstantAnswerFor(uint32_t id) {
  for (const ConstantAnswer& row : kConstantAnswers)
    if (id >= row.first && id <= row.last) return row.answer;
  return std::nullopt;
}

bool IsServerInfo(uint32_t id) {
  switch (id) {
    case ServerInfo_OuterJoins:
    case ServerInfo_IdentifierQuote:
    case ServerInfo_ApplyInnerJoinsFirst:
    case ServerInfo_SortLinksByJoinType:
    case ServerInfo_SortLinksByLevel:
    case ServerInfo_AvoidCyclicSmartLinks:
    case ServerInfo_AvoidManyToOneSmartLinks:
    case ServerInfo_KnownServerFamily:
      return true;
    default:
      return false;
  }
}

// The families whose databases want the inner joins of a query before its outer joins. 9, 12 and 15
// are codes of families that identification no longer tells apart; a saved logon may still carry
// them.
constexpr uint32_t kInnerJoinsFirstServers[] = {
    ServerType_MSSQL,
    ServerType_MerantInformix,
    9,
    ServerType_InformixCli,
    12,
    ServerType_MerantDB2,
    15,
    ServerType_IBMDB2,
    ServerType_Access,
    ServerType_FoxPro,
    ServerType_Pervasive,
    ServerType_ProvideX,
};

bool AppliesInnerJoinsFirst(uint32_t serverType) {
  for (const uint32_t type : kInnerJoinsFirstServers)
    if (type == serverType) return true;
  return false;
}

// A driver without a name is in no list.
bool DriverListed(const CConnection& connection, std::u16string_view setting, Text defaultList) {
  return !connection.driverName.empty() && SettingListContains(connection.driverName, setting, defaultList);
}

uint32_t Answer(bool yes) {
  return yes ? 1 : 0;
}

uint32_t ServerAnswer(const DbServerHandle& server, const CConnection& connection, uint32_t id) {
  const uint32_t type = connection.serverType;
  switch (id) {
    case ServerInfo_OuterJoins:
      // The host arranges left and right outer joins itself whatever the driver reports.
      return server.Convertor().RemapCapabilityFlags(connection.outerJoinCapabilities | SQL_OJ_LEFT |
                                                     SQL_OJ_RIGHT);
    case ServerInfo_IdentifierQuote: {
      if (connection.identifierQuoteChar.empty()) return 0;
      const uint32_t quote = connection.identifierQuoteChar.front();
      return quote | quote << 16;
    }
    case ServerInfo_ApplyInnerJoinsFirst:
      if (AppliesInnerJoinsFirst(type)) return 1;
      return Answer(
          DriverListed(connection, setting::ApplyInnerJoinsFirst, Text::DefaultApplyInnerJoinsFirst));
    case ServerInfo_SortLinksByJoinType:
      if (type == ServerType_LotusNotes || type == ServerType_JDEdwards) return 1;
      if (DriverListed(connection, setting::SortLinksByJoinType, Text::DefaultSortLinksByJoinType)) return 1;
      // Drivers and driver managers before ODBC 3 join in the order the links are written.
      if (type == ServerType_Unknown && connection.magicWand)
        return Answer(MajorVersionNumber(connection.magicWand->GetDriverOdbcVersion()) < 3 ||
                      MajorVersionNumber(connection.magicWand->GetDriverManagerOdbcVersion()) < 3);
      return 0;
    case ServerInfo_SortLinksByLevel:
      if (type == ServerType_ProvideX) return 1;
      return Answer(DriverListed(connection, setting::SortLinksByLevel, Text::DefaultSortLinksByLevel));
    case ServerInfo_AvoidCyclicSmartLinks:
      return Answer(
          DriverListed(connection, setting::AvoidCyclicSmartLinks, Text::DefaultAvoidCyclicSmartLinks));
    case ServerInfo_AvoidManyToOneSmartLinks:
      return Answer(
          DriverListed(connection, setting::AvoidManyToOneSmartLinks, Text::DefaultAvoidManyToOneSmartLinks));
    case ServerInfo_KnownServerFamily:
      return Answer(type >= ServerType_MSSQL && type <= ServerType_IBMDB2);
    default:
      return 0;
  }
}

}  // namespace
}  // namespace ovdb

DbResult DbGetInfo(DbServerHandle* server, uint32_t id, uint32_t* answer, void* /*reserved*/) {
  if (!answer) return DbErr_InvalidArgument;
  if (const std::optional<uint32_t> constant = ovdb::ConstantAnswerFor(id)) {
    *answer = *constant;
    return DbErr_NoError;
  }
  if (!ovdb::IsServerInfo(id)) return DbErr_InfoNotSupported;
  if (!server) return DbErr_InfoNeedsServer;
  const ovdb::CConnection* connection = server->PrimaryConnection();
  if (!connection) return DbErr_Unexpected;
  // Reading a list setting may run out of memory.
  return ovdb::Guarded(DbErr_Unexpected, *server, nullptr,
                       [&] { *answer = ovdb::ServerAnswer(*server, *connection, id); });
}
