#pragma once
// Records of the catalogue file as JSON objects: one key per present field,
// named as in the schema; enums by their text form ("TapTap", "RedeemCode"),
// a number the enum does not list as that number;
// repeated fields as arrays. Reading also takes an enum's schema name
// ("GameChannel_TapTap") or its number, and refuses unknown keys and values
// of the wrong kind, naming the field.
#include <string>

#include <google/protobuf/message.h>
#include <nlohmann/json.hpp>

namespace ZEL::Server {

using Json = nlohmann::ordered_json;

Json RecordToJson(const google::protobuf::Message& record);

// Fills `record` (cleared first). On failure returns false and says why,
// beginning with the path of the offending field.
bool RecordFromJson(const Json& json, google::protobuf::Message& record, std::string& error);

}  // namespace ZEL::Server
