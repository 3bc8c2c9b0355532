#include "dbdll/src/error_chain.h"

#include <new>
#include <string>

#include "ovdb/codes.h"
#include "src/host_memory.h"
#include "src/string_table.h"

namespace ovdb {
namespace {

// Owns a text of a node until the node takes it.
struct HostTextDeleter {
  void operator()(DbChar* text) const noexcept { FreeHostArray(text); }
};
using HostText = std::unique_ptr<DbChar, HostTextDeleter>;

ErrorChain NewEmptyNode() {
  auto* node = new DbErrorInfo;
  InitErrorInfo(*node);
  return ErrorChain(node);
}

}  // namespace

void ErrorChainDeleter::operator()(DbErrorInfo* head) const noexcept {
  if (!head) return;
  FreeErrorInfoChain(*head);
  delete head;
}

DbErrorInfo& InitErrorInfo(DbErrorInfo& node) noexcept {
  node.next = nullptr;
  node.code = DbErr_NoError;
  node.text = nullptr;
  return node;
}

ErrorChain CreateErrorInfo(uint32_t code, const DbChar* text) {
  if (text) return CreateErrorInfo(code, std::u16string_view(text));
  ErrorChain node = NewEmptyNode();
  node->code = code;
  return node;
}

ErrorChain CreateErrorInfo(uint32_t code, std::u16string_view text) {
  ErrorChain node = NewEmptyNode();
  node->code = code;
  node->text = DuplicateString(text);
  return node;
}

void AssignErrorInfo(DbErrorInfo& node, uint32_t code, const DbChar* text, const DbErrorInfo* tail) {
  HostText newText(DuplicateString(text));
  ErrorChain newTail = CopyErrorInfoChain(tail);
  FreeErrorInfoChain(node);
  node.code = code;
  node.text = newText.release();
  node.next = newTail.release();
}

ErrorChain CopyErrorInfoChain(const DbErrorInfo* source) {
  if (!source) return nullptr;
  ErrorChain copy = CreateErrorInfo(source->code, source->text);
  DbErrorInfo* last = copy.get();
  for (const DbErrorInfo* from = source->next; from; from = from->next) {
    last->next = CreateErrorInfo(from->code, from->text).release();
    last = last->next;
  }
  return copy;
}

void FreeErrorInfoChain(DbErrorInfo& node) noexcept {
  // Iterative, so that a long chain cannot exhaust the stack.
  DbErrorInfo* next = node.next;
  while (next) {
    DbErrorInfo* following = next->next;
    FreeHostArray(next->text);
    delete next;
    next = following;
  }
  FreeHostArray(node.text);
  node.next = nullptr;
  node.text = nullptr;
}

DbErrorInfo& LastErrorInfo(DbErrorInfo& node) noexcept {
  DbErrorInfo* last = &node;
  while (last->next) last = last->next;
  return *last;
}

const DbErrorInfo& LastErrorInfo(const DbErrorInfo& node) noexcept {
  const DbErrorInfo* last = &node;
  while (last->next) last = last->next;
  return *last;
}

void AppendErrorInfo(ErrorChain& chain, ErrorChain tail) noexcept {
  if (!chain) {
    chain = std::move(tail);
    return;
  }
  LastErrorInfo(*chain).next = tail.release();
}

DbResult SetErrorInfo(uint32_t code, Text text, std::u16string_view locale, const DbErrorInfo* tail,
                      DbErrorInfo** out) noexcept {
  if (!out) return code;
  ErrorChain former(*out);
  *out = nullptr;
  former.reset();
  try {
    ErrorChain node = CreateErrorInfo(code, std::u16string_view(LoadResourceString(text, locale)));
    node->next = CopyErrorInfoChain(tail).release();
    *out = node.release();
    return code;
  } catch (const std::bad_alloc&) {
    return DbErr_OutOfMemory;
  } catch (...) {
    return DbErr_Unexpected;
  }
}

}  // namespace ovdb
