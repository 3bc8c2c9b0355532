/* The host interface of the ODBC database driver: all that a host needs. Valid as C and as C++. */
#ifndef OVDB_OVDB_H
#define OVDB_OVDB_H

#include "ovdb/base.h"
#include "ovdb/codes.h"
#include "ovdb/exports.h"
#include "ovdb/query_codes.h"
#include "ovdb/records.h"
#include "ovdb/values.h"

#endif
