// content_build: writes the bundles of a content folder and its built-in resources.
#include <CLI/CLI.hpp>

#include <iostream>

#include "engine/bundles/content_builder.h"
#include "engine/core/log.h"

int main(int argc, char** argv) {
  CLI::App app{"Builds the asset bundles, the manifest, the address book and the bundle list"};
  std::string source, streaming, resources;
  app.add_option("--source", source, "content folder holding bundles.json")->required();
  app.add_option("--streaming", streaming, "output folder of the bundles (StreamingAssets)")->required();
  app.add_option("--resources", resources, "output folder of the built-in resources")->required();
  CLI11_PARSE(app, argc, argv);

  engine::ContentBuildResult r = engine::BuildContent(source, streaming, resources);
  for (const std::string& e : r.errors) std::cerr << "content_build: " << e << "\n";
  if (!r.ok) return 1;
  std::cout << "content_build: " << r.written.size() << " bundles written to " << streaming << "\n";
  return 0;
}
