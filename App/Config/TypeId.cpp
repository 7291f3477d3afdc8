/*
 * Hashes a UTF-8 schema name by widening it to UTF-16 for TypeIdOf.
 */
#include "App/Config/TypeId.h"

#include "platform/text/Text.h"

namespace cfg {

std::int32_t TypeIdOfUtf8(std::string_view schemaName) { return TypeIdOf(Engine::Utf16::ToUtf16(schemaName)); }

}  // namespace cfg
