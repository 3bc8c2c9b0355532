// The chains of error nodes that exports hand to the host: each node a result code and a text. A node
// owns its text and every node behind it; the host gives a chain back through DbFreeErrorInfo.
// Running out of memory throws std::bad_alloc and leaves nothing half built behind.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "ovdb/records.h"
#include "src/string_ids.h"

namespace ovdb {

// Releases a whole chain, its head node included.
struct ErrorChainDeleter {
  void operator()(DbErrorInfo* head) const noexcept;
};
// Owns a chain while it is built; release() hands it to the host.
using ErrorChain = std::unique_ptr<DbErrorInfo, ErrorChainDeleter>;

// No next node, code 0, no text.
DbErrorInfo& InitErrorInfo(DbErrorInfo& node) noexcept;

// A single node with the code and a copy of the text; a null text stays null.
ErrorChain CreateErrorInfo(uint32_t code, const DbChar* text);
ErrorChain CreateErrorInfo(uint32_t code, std::u16string_view text);

// Gives an existing node the code, a copy of the text (null stays null) and a copy of the tail (may
// be null) in place of its own text and following nodes. When memory runs out the node is unchanged.
void AssignErrorInfo(DbErrorInfo& node, uint32_t code, const DbChar* text, const DbErrorInfo* tail);

// A deep copy of the chain that starts at source: the same codes and texts in the same order. Null
// for a null source.
ErrorChain CopyErrorInfoChain(const DbErrorInfo* source);

// Releases the node's text and every following node; the node itself stays with its owner, emptied.
void FreeErrorInfoChain(DbErrorInfo& node) noexcept;

// The last node of the chain that starts at the node.
DbErrorInfo& LastErrorInfo(DbErrorInfo& node) noexcept;
const DbErrorInfo& LastErrorInfo(const DbErrorInfo& node) noexcept;

// Hangs the tail behind the last node of the chain; an empty chain becomes the tail.
void AppendErrorInfo(ErrorChain& chain, ErrorChain tail) noexcept;

// Puts a new chain through out: a node with the code and the process-wide string table's text in the
// language chosen from locale, followed by a copy of the tail (may be null). A chain already held
// by *out is released first. Answers the code; DbErr_OutOfMemory, with *out null, when memory runs
// out. A null out makes no chain and still answers the code.
DbResult SetErrorInfo(uint32_t code, Text text, std::u16string_view locale, const DbErrorInfo* tail,
                      DbErrorInfo** out) noexcept;

}  // namespace ovdb
