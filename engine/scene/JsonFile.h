// Reading the game's JSON files (scenes, templates, build.json, materials.json).
//
// Every problem the parser can meet, syntax or a number outside double range ("1e400"), becomes one
// DataError "LABEL:LINE:COL: what", so a bad file never escapes as a library exception.
#pragma once

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace rm::engine {

// Parses JSON text with // comments; `label` names the file in messages.
nlohmann::json parseJsonText(const std::string& text, const std::string& label);
// Reads and parses a file; a missing file is "LABEL: cannot open the file".
std::shared_ptr<const nlohmann::json> parseJsonFile(const std::filesystem::path& file,
                                                    const std::string& label);

// "a string", "an array", ... for "expected X, found Y" messages.
const char* jsonTypeName(const nlohmann::json& j);

}  // namespace rm::engine
