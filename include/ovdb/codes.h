/* Result codes and the code sets of the host interface. */
#ifndef OVDB_CODES_H
#define OVDB_CODES_H

#include "ovdb/base.h"

/* Results of the exports. */
enum DbErr {
  DbErr_NoError = 0,
  DbErr_DatabaseFailure = 1,
  DbErr_OutOfMemory = 10,
  DbErr_Unexpected = 11,
  DbErr_InvalidArgument = 12,
  DbErr_NotSupported = 13,
  DbErr_CancelFailed = 20,
  DbErr_InfoNotSupported = 100,
  DbErr_InfoNeedsServer = 101,
  DbErr_NoServerName = 200,
  DbErr_LogonFailed = 202,
  DbErr_TableInfoFailed = 230,
  DbErr_StillExecuting = 300,
  DbErr_AttachFailed = 301,
  DbErr_ExecuteFailed = 303,
  DbErr_FieldNotFound = 400,
  DbErr_EndOfData = 500,
  DbErr_FetchFailed = 501,
  DbErr_ConversionFailed = 600,
  DbErr_BufferTooSmall = 601,
  DbErr_ComponentUnavailable = 700,
  /* A single-sign-on failure answers this base plus the session manager's code (0 to 4). */
  DbErr_SessionManagerBase = 1000
};

/* Type codes of host values. */
enum DbValueType {
  DbValueType_Int8 = 0,
  DbValueType_UInt8 = 1,
  DbValueType_Int16 = 2,
  DbValueType_UInt16 = 3,
  DbValueType_Int32 = 4,
  DbValueType_UInt32 = 5,
  DbValueType_Double = 6,
  DbValueType_Currency = 7, /* int64_t: the amount times 10000 */
  DbValueType_Boolean = 8,  /* DbBool */
  DbValueType_Date = 9,     /* DbDateTime without time */
  DbValueType_Time = 10,    /* DbDateTime without date */
  DbValueType_String = 11,  /* NUL-terminated UTF-16 */
  DbValueType_Unused = 12,  /* never produced or accepted */
  DbValueType_Memo = 13,    /* as DbValueType_String */
  DbValueType_Blob = 14,    /* an 8-byte block holding a global-memory handle */
  DbValueType_DateTime = 15,
  DbValueType_Decimal = 16, /* DbDecimal */
  DbValueType_Int64 = 17,
  DbValueType_UInt64 = 18,
  DbValueType_Opaque = 100,    /* 8 bytes kept as they are */
  DbValueType_Interface = 101, /* a COM interface pointer */
  DbValueType_Unset = 255
};

/* Shapes of a TypedValue. */
enum TypedValueKind {
  TypedValueKind_None = 0,
  TypedValueKind_Scalar = 1,
  TypedValueKind_Range = 2,
  TypedValueKind_List = 3,
  TypedValueKind_Field = 4,    /* data is a DbFieldInfo */
  TypedValueKind_Parameter = 5 /* data is a DbParameterInfo */
};

/* Table type codes of DbTableInfo.type. */
enum DbTableType {
  DbTableType_Other = 0,
  DbTableType_Table = 1,
  DbTableType_View = 2,
  DbTableType_SystemTable = 3,
  DbTableType_Synonym = 4,
  DbTableType_StoredProcedure = 5,
  DbTableType_Alias = 6
};

/* Directions of DbParameterInfo.direction. */
enum DbParameterDirection {
  DbParameterDirection_Unknown = 0,
  DbParameterDirection_Input = 1,
  DbParameterDirection_Output = 2,
  DbParameterDirection_InputOutput = 3,
  DbParameterDirection_ReturnValue = 4,
  DbParameterDirection_ResultColumn = 5
};

/* DbFieldInfo.stringKind and DbParameterInfo.stringKind. */
enum DbStringKind { DbStringKind_None = 0, DbStringKind_Binary = 1, DbStringKind_Wide = 2 };

/* The execution mode of DbExecuteQuery; any other value runs the statement text as it is.
   DbExecuteMode_BindBesideLongColumns lets the other columns of a result with long ones be bound
   where the database's dialect allows it, and changes nothing elsewhere (SQLite, PostgreSQL and
   MariaDB among them). DbExecuteMode_StoredProcedure prepares a call of tables[0] and binds the
   definition's parameter values to it where the dialect calls procedures with markers; with every
   other dialect it runs the text, which the host therefore gives too (DbBuildCommand writes it). */
enum DbExecuteMode {
  DbExecuteMode_Direct = 0,
  DbExecuteMode_BindBesideLongColumns = 2,
  DbExecuteMode_StoredProcedure = 4
};

/* The direction of DbReadRecord; 3 to 5 are not supported. */
enum DbReadDirection { DbReadDirection_First = 1, DbReadDirection_Next = 2, DbReadDirection_Last = 5 };

/* DbFieldBindingRequest.lookupKind; any other value looks the column up by name. */
enum DbLookupKind { DbLookupKind_ByNumber = 1 };

/* Where DbReadFieldValue left a value. */
enum DbValueKind {
  DbValueKind_DriverMemory = 0, /* in memory the driver allocated, now the host's */
  DbValueKind_HostBuffer = 2    /* in the buffer the host supplied */
};

/* DbProperty.flags. */
enum PropFlag { PropFlag_ReadOnly = 1, PropFlag_Password = 8, PropFlag_Marked = 32 };

/* Control types of the logon dialog (the value of "PropInfo_UiControlType"). */
enum UiControlType {
  UiControlType_Edit = 1,
  UiControlType_List = 3,
  UiControlType_DropDown = 5,
  UiControlType_CheckBox = 6,
  UiControlType_FileBrowse = 7,
  UiControlType_Option = 12
};

/* How the host changes a dialog property that a request answer names (the value of
   "PropInfo_UpdateMessageType"). */
enum UpdateMessage {
  UpdateMessage_ListValues = 1,        /* new choices, a list of texts */
  UpdateMessage_Enable = 3,            /* true enables the property, false disables it */
  UpdateMessage_ActivatePage = 4,      /* show the named tab */
  UpdateMessage_SetValue = 5,          /* the property's new value */
  UpdateMessage_ReplaceProperties = 6, /* the tab's new fields, as children of the value */
  UpdateMessage_RefreshPage = 7        /* the named tab is to be built again */
};

#endif
