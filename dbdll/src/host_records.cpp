#include "dbdll/src/host_records.h"

#include <cstddef>
#include <cstring>

#include "dbdll/src/properties.h"
#include "dbdll/src/record_release.h"
#include "dbdll/src/typed_value.h"
#include "src/host_memory.h"

// The numbers that a copy compares with its source's size are where the fields end in the shorter
// records of earlier hosts; a field beyond them keeps its default.

namespace ovdb {
namespace {

// An array whose element type the driver does not know; it never fills one itself.
void ReleaseReservedArray(void*& array) noexcept {
  delete[] static_cast<void**>(array);
  array = nullptr;
}

DbPropertyCollection* NewPropertyListCopy(const DbPropertyCollection* source) {
  auto list = NewHostRecord<DbPropertyCollection>();
  CopyPropertyList(*list, source);
  return list.release();
}

// Defaults of a table, without its property collection.
DbTableInfo TableDefaults() {
  DbTableInfo table{};
  table.size = sizeof(DbTableInfo);
  table.type = DbTableType_Table;
  table.ownsExtraBytes = 1;
  return table;
}

// The six flags of a parameter that earlier hosts did not all write, with the size that covers each.
struct ParameterFlagStep {
  DbBool DbParameterInfo::*flag;
  uint32_t size;
};
constexpr ParameterFlagStep ParameterFlagSteps[] = {
    {&DbParameterInfo::paramFlag3, 66}, {&DbParameterInfo::paramFlag4, 68},
    {&DbParameterInfo::paramFlag5, 70}, {&DbParameterInfo::paramFlag6, 72},
    {&DbParameterInfo::paramFlag7, 74}, {&DbParameterInfo::paramFlag8, 76},
};

// A host built against an earlier, shorter table record hands over no extraFlag1.
constexpr uint32_t kTableInfoSizeWithExtraFlag1 = offsetof(DbTableInfo, extraFlag1) + sizeof(DbBool);

}  // namespace

// ---- Init settings and logon ---------------------------------------------------------------------

DbInitInfo& InitDbInitInfo(DbInitInfo& info) {
  info = DbInitInfo{};
  info.size = sizeof(DbInitInfo);
  info.hostMode = 1;
  return info;
}

DbInitInfo& CopyDbInitInfo(DbInitInfo& info, const DbInitInfo* source) {
  PendingRecord<DbInitInfo> copy;
  InitDbInitInfo(*copy);
  if (source) {
    // A start record too short for the host mode asks for the default one.
    if (OVDB_SIZE_REACHES(*source, DbInitInfo, reserved1)) copy->reserved1 = source->reserved1;
    if (OVDB_SIZE_REACHES(*source, DbInitInfo, hostMode)) copy->hostMode = source->hostMode;
    if (OVDB_SIZE_REACHES(*source, DbInitInfo, queryBuilderSearchPath))
      copy->queryBuilderSearchPath = DuplicateString(source->queryBuilderSearchPath);
    if (OVDB_SIZE_REACHES(*source, DbInitInfo, reservedText))
      copy->reservedText = DuplicateString(source->reservedText);
    if (OVDB_SIZE_REACHES(*source, DbInitInfo, reserved2)) copy->reserved2 = source->reserved2;
    if (OVDB_SIZE_REACHES(*source, DbInitInfo, reserved3)) copy->reserved3 = source->reserved3;
    if (source->size >= 52) {
      copy->reserved4 = source->reserved4;
      copy->reserved5 = source->reserved5;
    }
  }
  info = copy.Finish();
  return info;
}

void DestroyDbInitInfo(DbInitInfo& info) noexcept {
  ReleaseText(info.queryBuilderSearchPath);
  ReleaseText(info.reservedText);
}

DbLogonInfo& InitDbLogonInfo(DbLogonInfo& info) {
  info = DbLogonInfo{};
  info.size = sizeof(DbLogonInfo);
  info.ownsReservedArray = 1;
  info.properties = NewHostRecord<DbPropertyCollection>().release();
  return info;
}

void DestroyDbLogonInfo(DbLogonInfo& info) noexcept {
  DeleteRecord(info.properties);
  if (info.ownsReservedArray) ReleaseReservedArray(info.reservedArray);
  DeleteRecord(info.reservedValue);
}

const DbPropertyCollection* LogonProperties(const DbLogonInfo& info) {
  return OVDB_SIZE_REACHES(info, DbLogonInfo, properties) ? info.properties : nullptr;
}

DbLogonOptions& CopyDbLogonOptions(DbLogonOptions& options, const DbLogonOptions* source) {
  options = DbLogonOptions{};
  options.size = sizeof(DbLogonOptions);
  // An options record too short to hold the flag does not ask for it.
  if (source && source->size >= offsetof(DbLogonOptions, logonFlag) + sizeof(DbBool))
    options.logonFlag = source->logonFlag;
  return options;
}

// ---- Catalog ------------------------------------------------------------------------------------

DbTableInfoOptions& CopyDbTableInfoOptions(DbTableInfoOptions& options, const DbTableInfoOptions* source) {
  options = DbTableInfoOptions{};
  options.size = sizeof(DbTableInfoOptions);
  if (source) {
    if (OVDB_SIZE_REACHES(*source, DbTableInfoOptions, infoFlags)) options.infoFlags = source->infoFlags;
    if (source->size >= 10) options.lookupFlag = source->lookupFlag;
  }
  return options;
}

DbTableListOptions& InitDbTableListOptions(DbTableListOptions& options) {
  options = DbTableListOptions{};
  options.size = sizeof(DbTableListOptions);
  options.includeTables = 1;
  options.includeViews = 1;
  options.includeSystemTables = 1;
  options.includeSynonyms = 1;
  options.includeProcedures = 1;
  options.includeAliases = 1;
  return options;
}

DbTableListOptions& CopyDbTableListOptions(DbTableListOptions& options, const DbTableListOptions* source) {
  PendingRecord<DbTableListOptions> copy;
  InitDbTableListOptions(*copy);
  if (source) {
    // A flag that the record does not reach keeps its default and lists that kind of object.
#define OVDB_COPY_REACHED(field) \
  if (OVDB_SIZE_REACHES(*source, DbTableListOptions, field)) copy->field = source->field
    OVDB_COPY_REACHED(includeTables);
    OVDB_COPY_REACHED(includeViews);
    OVDB_COPY_REACHED(includeSystemTables);
    OVDB_COPY_REACHED(includeSynonyms);
    OVDB_COPY_REACHED(includeProcedures);
    OVDB_COPY_REACHED(includeAliases);
    OVDB_COPY_REACHED(maxObjects);
    OVDB_COPY_REACHED(listFlag);
    OVDB_COPY_REACHED(listValue);
#undef OVDB_COPY_REACHED
    if (OVDB_SIZE_REACHES(*source, DbTableListOptions, secondPattern))
      copy->secondPattern = DuplicateString(source->secondPattern);
    if (OVDB_SIZE_REACHES(*source, DbTableListOptions, firstPattern))
      copy->firstPattern = DuplicateString(source->firstPattern);
  }
  options = copy.Finish();
  return options;
}

void DestroyDbInitInfo(DbTableListOptions& options) noexcept {
  ReleaseText(options.secondPattern);
  ReleaseText(options.firstPattern);
}

const DbChar* QualifierName(const DbTableQualifier& qualifier) {
  return OVDB_SIZE_REACHES(qualifier, DbTableQualifier, name) ? qualifier.name : nullptr;
}

const DbTableQualifier* NextQualifier(const DbTableQualifier& qualifier) {
  return OVDB_SIZE_REACHES(qualifier, DbTableQualifier, next) ? qualifier.next : nullptr;
}

DbTableQualifier& InitDbTableQualifier(DbTableQualifier& qualifier) {
  qualifier = DbTableQualifier{};
  qualifier.size = sizeof(DbTableQualifier);
  return qualifier;
}

void DestroyDbTableQualifier(DbTableQualifier& qualifier) noexcept {
  ReleaseText(qualifier.name);
  DeleteRecords(qualifier.children, qualifier.nChildren);
  ReleaseReservedArray(qualifier.reservedArray);
}

DbKeyColumns& InitDbTableQualifier(DbKeyColumns& columns) {
  columns = DbKeyColumns{};
  columns.size = sizeof(DbKeyColumns);
  return columns;
}

void DestroyDbKeyColumns(DbKeyColumns& columns) noexcept {
  ReleaseText(columns.foreignTable);
  ReleaseText(columns.primaryTable);
  ReleaseTexts(columns.foreignColumns, columns.nColumns);
  ReleaseTexts(columns.primaryColumns, columns.nColumns);
}

DbTableInfo& InitDbTableInfo(DbTableInfo& table) {
  table = TableDefaults();
  table.properties = NewHostRecord<DbPropertyCollection>().release();
  return table;
}

DbTableInfo& CopyDbTableInfo(DbTableInfo& table, const DbTableInfo* source) {
  PendingRecord<DbTableInfo> copy(TableDefaults());
  if (source) {
    // The fields before the first size step too are read only where the record reaches them.
    if (OVDB_SIZE_REACHES(*source, DbTableInfo, name)) copy->name = DuplicateString(source->name);
    if (OVDB_SIZE_REACHES(*source, DbTableInfo, remarks)) copy->remarks = DuplicateString(source->remarks);
    if (OVDB_SIZE_REACHES(*source, DbTableInfo, fullyQualifiedName))
      copy->fullyQualifiedName = DuplicateString(source->fullyQualifiedName);
    if (OVDB_SIZE_REACHES(*source, DbTableInfo, qualifiers) && source->qualifiers) {
      copy->nQualifiers = source->nQualifiers;
      CopyTexts(copy->qualifiers, source->qualifiers, source->nQualifiers);
    }
    if (OVDB_SIZE_REACHES(*source, DbTableInfo, type)) copy->type = source->type;
    if (OVDB_SIZE_REACHES(*source, DbTableInfo, alias)) copy->alias = DuplicateString(source->alias);
    if (OVDB_SIZE_REACHES(*source, DbTableInfo, tableFlag)) copy->tableFlag = source->tableFlag;
    if (OVDB_SIZE_REACHES(*source, DbTableInfo, isTable)) copy->isTable = source->isTable;
    if (source->size >= 80) copy->extraText1 = DuplicateString(source->extraText1);
    if (source->size >= kTableInfoSizeWithExtraFlag1) copy->extraFlag1 = source->extraFlag1;
    if (source->size >= 96) copy->extraText2 = DuplicateString(source->extraText2);
    // The length comes only with the bytes: a length beside a null block would send a reader off the
    // end of nothing.
    if (source->size >= 110 && source->nExtraBytes != 0 && source->extraBytes) {
      copy->extraBytes = new uint8_t[source->nExtraBytes];
      copy->nExtraBytes = source->nExtraBytes;
      std::memcpy(copy->extraBytes, source->extraBytes, source->nExtraBytes);
    }
    if (source->size >= 120 && source->nQualifiers != 0 && source->qualifiers2)
      CopyTexts(copy->qualifiers2, source->qualifiers2, source->nQualifiers);
    if (source->size >= 122) copy->extraFlag2 = source->extraFlag2;
    if (source->size >= 124) copy->extraFlag3 = source->extraFlag3;
    if (source->size >= 136 && source->properties) copy->properties = NewPropertyListCopy(source->properties);
  }
  if (!copy->properties) copy->properties = NewHostRecord<DbPropertyCollection>().release();
  table = copy.Finish();
  return table;
}

HostRecordPtr<DbTableInfo> CopyHostTable(const DbTableInfo& source) {
  HostRecordPtr<DbTableInfo> copy(new DbTableInfo{});
  CopyDbTableInfo(*copy, &source);
  return copy;
}

HostRecordPtr<DbTableListOptions> CopyHostTableListOptions(const DbTableListOptions& source) {
  HostRecordPtr<DbTableListOptions> copy(new DbTableListOptions{});
  CopyDbTableListOptions(*copy, &source);
  return copy;
}

void DestroyDbTableInfo(DbTableInfo& table) noexcept {
  ReleaseText(table.name);
  ReleaseText(table.remarks);
  ReleaseText(table.fullyQualifiedName);
  ReleaseText(table.alias);
  ReleaseTexts(table.qualifiers, table.nQualifiers);
  ReleaseTexts(table.qualifiers2, table.nQualifiers);
  ReleaseText(table.extraText1);
  ReleaseText(table.extraText2);
  if (table.ownsExtraBytes) ReleaseBytes(table.extraBytes);
  DeleteRecord(table.properties);
}

bool KeepsBigIntAsDouble(const DbTableInfo& table) {
  return table.size >= kTableInfoSizeWithExtraFlag1 && table.extraFlag1 != 0;
}

DbFieldInfo& InitDbFieldInfo(DbFieldInfo& field) {
  field = DbFieldInfo{};
  field.size = sizeof(DbFieldInfo);
  field.fieldKind = 1;
  field.type = DbValueType_Unset;
  return field;
}

DbFieldInfo& CopyDbFieldInfo(DbFieldInfo& field, const DbFieldInfo* source) {
  PendingRecord<DbFieldInfo> copy;
  InitDbFieldInfo(*copy);
  if (source) {
    if (OVDB_SIZE_REACHES(*source, DbFieldInfo, table)) copy->table = source->table;
    if (OVDB_SIZE_REACHES(*source, DbFieldInfo, fieldKind)) copy->fieldKind = source->fieldKind;
    if (OVDB_SIZE_REACHES(*source, DbFieldInfo, name)) copy->name = DuplicateString(source->name);
    if (OVDB_SIZE_REACHES(*source, DbFieldInfo, expression))
      copy->expression = DuplicateString(source->expression);
    if (OVDB_SIZE_REACHES(*source, DbFieldInfo, SummaryOp)) copy->SummaryOp = source->SummaryOp;
    if (OVDB_SIZE_REACHES(*source, DbFieldInfo, remarks)) copy->remarks = DuplicateString(source->remarks);
    if (OVDB_SIZE_REACHES(*source, DbFieldInfo, type)) copy->type = source->type;
    if (OVDB_SIZE_REACHES(*source, DbFieldInfo, nBytesInField)) copy->nBytesInField = source->nBytesInField;
    if (OVDB_SIZE_REACHES(*source, DbFieldInfo, stringKind)) copy->stringKind = source->stringKind;
    if (OVDB_SIZE_REACHES(*source, DbFieldInfo, precision)) copy->precision = source->precision;
  }
  field = copy.Finish();
  return field;
}

void DestroyDbFieldInfo(DbFieldInfo& field) noexcept {
  ReleaseText(field.name);
  ReleaseText(field.expression);
  ReleaseText(field.remarks);
}

DbParameterInfo& InitDbParameterInfo(DbParameterInfo& parameter) {
  parameter = DbParameterInfo{};
  parameter.size = sizeof(DbParameterInfo);
  parameter.dataType = DbValueType_Unset;
  return parameter;
}

DbParameterInfo& CopyDbParameterInfo(DbParameterInfo& parameter, const DbParameterInfo* source) {
  PendingRecord<DbParameterInfo> copy;
  InitDbParameterInfo(*copy);
  if (source) {
    if (OVDB_SIZE_REACHES(*source, DbParameterInfo, name)) copy->name = DuplicateString(source->name);
    if (OVDB_SIZE_REACHES(*source, DbParameterInfo, remarks))
      copy->remarks = DuplicateString(source->remarks);
    if (OVDB_SIZE_REACHES(*source, DbParameterInfo, direction)) copy->direction = source->direction;
    if (OVDB_SIZE_REACHES(*source, DbParameterInfo, dataType)) copy->dataType = source->dataType;
    if (OVDB_SIZE_REACHES(*source, DbParameterInfo, nBytesInField))
      copy->nBytesInField = source->nBytesInField;
    if (OVDB_SIZE_REACHES(*source, DbParameterInfo, stringKind)) copy->stringKind = source->stringKind;
    if (OVDB_SIZE_REACHES(*source, DbParameterInfo, precision)) copy->precision = source->precision;
    if (OVDB_SIZE_REACHES(*source, DbParameterInfo, isNullable)) copy->isNullable = source->isNullable;
    if (OVDB_SIZE_REACHES(*source, DbParameterInfo, paramFlag1)) copy->paramFlag1 = source->paramFlag1;
    if (OVDB_SIZE_REACHES(*source, DbParameterInfo, paramFlag2)) copy->paramFlag2 = source->paramFlag2;
    if (OVDB_SIZE_REACHES(*source, DbParameterInfo, defaultValue) && source->defaultValue)
      copy->defaultValue = NewTypedValueCopy(source->defaultValue).release();
    for (const ParameterFlagStep& step : ParameterFlagSteps) {
      if (source->size >= step.size) (*copy).*step.flag = source->*step.flag;
    }
  }
  parameter = copy.Finish();
  return parameter;
}

void DestroyDbParameterInfo(DbParameterInfo& parameter) noexcept {
  ReleaseText(parameter.name);
  ReleaseText(parameter.remarks);
  DeleteRecord(parameter.defaultValue);
}

DbIndexInfo& InitDbIndexInfo(DbIndexInfo& index) {
  index = DbIndexInfo{};
  index.size = sizeof(DbIndexInfo);
  return index;
}

void DestroyDbIndexInfo(DbIndexInfo& index) noexcept {
  ReleaseText(index.name);
  ReleaseTexts(index.columns, index.nColumns);
}

DbForeignKeyInfo& InitDbForeignKeyInfo(DbForeignKeyInfo& key) {
  key = DbForeignKeyInfo{};
  key.size = sizeof(DbForeignKeyInfo);
  key.keyKind1 = 1;
  key.keyKind2 = 4;
  key.keyColumns = NewHostRecord<DbKeyColumns>().release();
  return key;
}

void DestroyDbForeignKeyInfo(DbForeignKeyInfo& key) noexcept {
  ReleaseText(key.primaryKeyName);
  ReleaseText(key.foreignKeyName);
  DeleteRecord(key.keyColumns);
}

}  // namespace ovdb
