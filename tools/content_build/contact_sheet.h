#pragma once
// The contact sheet: every sprite of a content folder on one dark PNG, grouped by
// bundle, each with its name and size under it, for a person to look over.
#include <string>
#include <vector>

namespace content_build {

// Writes the sheet of the sprites whose list, bundle or name contains `filter` (all
// when empty); false with `errors` filled when the content or the file fails.
bool WriteContactSheet(const std::string& sourceFolder, const std::string& pngPath, const std::string& filter,
                       std::vector<std::string>& errors);

}  // namespace content_build
