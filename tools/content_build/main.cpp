// content_build: writes the bundles of a content folder and its built-in resources,
// or the contact sheet of its sprites.
#include <CLI/CLI.hpp>

#include <iostream>

#include "contact_sheet.h"
#include "engine/bundles/content_builder.h"
#include "engine/core/log.h"

// Runs in one of two modes, sheet or build. The exit code is 0 on success, 1 when the work fails
// and 2 when a build lacks an output folder; errors in the options themselves return from inside
// CLI11_PARSE.
int main(int argc, char** argv) {
  CLI::App app{"Builds the asset bundles, the manifest, the address book and the bundle list"};
  std::string source, streaming, resources, sheet, filter;
  app.add_option("--source", source, "content folder holding bundles.json")->required();
  auto* streamingOpt = app.add_option("--streaming", streaming, "output folder of the bundles (StreamingAssets)");
  auto* resourcesOpt = app.add_option("--resources", resources, "output folder of the built-in resources");
  auto* sheetOpt = app.add_option("--contact-sheet", sheet, "write every sprite on one PNG instead of building");
  app.add_option("--filter", filter, "with --contact-sheet: only sprites whose list, bundle or name contains this")
      ->needs(sheetOpt);
  // The two modes can't be mixed: naming a build output together with a sheet is a usage error.
  streamingOpt->excludes(sheetOpt);
  resourcesOpt->excludes(sheetOpt);
  CLI11_PARSE(app, argc, argv);

  if (!sheet.empty()) {
    std::vector<std::string> errors;
    bool ok = content_build::WriteContactSheet(source, sheet, filter, errors);
    for (const std::string& e : errors) std::cerr << "content_build: " << e << "\n";
    if (!ok) return 1;
    std::cout << "content_build: contact sheet written to " << sheet << "\n";
    return 0;
  }
  // Checked by hand because marking these options as required would also demand them for a contact
  // sheet.
  if (streaming.empty() || resources.empty()) {
    std::cerr << "content_build: --streaming and --resources are needed to build\n";
    return 2;
  }
  engine::ContentBuildResult r = engine::BuildContent(source, streaming, resources);
  // Printed before the result is looked at, so messages appear even when the build counts as done.
  for (const std::string& e : r.errors) std::cerr << "content_build: " << e << "\n";
  if (!r.ok) return 1;
  std::cout << "content_build: " << r.written.size() << " bundles written to " << streaming << "\n";
  return 0;
}
