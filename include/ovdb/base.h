/* Basic types of the host interface. Valid as C and as C++. */
#ifndef OVDB_BASE_H
#define OVDB_BASE_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
#define OVDB_EXTERN_C extern "C"
#define OVDB_STATIC_ASSERT(condition, message) static_assert(condition, message)
/* One UTF-16 code unit. Texts are NUL-terminated arrays of them. */
typedef char16_t DbChar;
#else
#define OVDB_EXTERN_C
#define OVDB_STATIC_ASSERT(condition, message) _Static_assert(condition, message)
typedef uint16_t DbChar;
#endif

/* A 16-bit boolean: 0 false, anything else true; the driver writes 1. */
typedef uint16_t DbBool;

/* Every export answers one of the DbErr codes. */
typedef uint32_t DbResult;

#define OVDB_CHECK_LAYOUT(type, field, offset) \
  OVDB_STATIC_ASSERT(offsetof(type, field) == (offset), #type "." #field " must sit at offset " #offset)
#define OVDB_CHECK_SIZE(type, bytes) \
  OVDB_STATIC_ASSERT(sizeof(type) == (bytes), #type " must be " #bytes " bytes")

OVDB_STATIC_ASSERT(sizeof(void*) == 8, "the host interface is defined for 64-bit processes");
OVDB_STATIC_ASSERT(sizeof(DbChar) == 2, "texts are UTF-16");

#endif
