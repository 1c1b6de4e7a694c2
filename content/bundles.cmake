# Bundles, manifest, address book and bundle list into bin/StreamingAssets; the files
# of content/resources into bin/Resources.
file(GLOB_RECURSE vesk_bundle_sources CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/bundles.json
  ${CMAKE_CURRENT_SOURCE_DIR}/bundles/*
  ${CMAKE_CURRENT_SOURCE_DIR}/templates/*
  ${CMAKE_CURRENT_SOURCE_DIR}/sprites/*
  ${CMAKE_CURRENT_SOURCE_DIR}/sounds/*
  ${CMAKE_CURRENT_SOURCE_DIR}/scenes/*
  ${CMAKE_CURRENT_SOURCE_DIR}/text/*
  ${CMAKE_CURRENT_SOURCE_DIR}/materials/*
  ${CMAKE_CURRENT_SOURCE_DIR}/resources/*)
set(vesk_bundle_stamp ${VESK_CONTENT_OUT}/bundles.stamp)
add_custom_command(
  OUTPUT ${vesk_bundle_stamp}
  COMMAND content_build --source ${CMAKE_CURRENT_SOURCE_DIR}
          --streaming ${CMAKE_BINARY_DIR}/bin/StreamingAssets --resources ${CMAKE_BINARY_DIR}/bin/Resources
  COMMAND ${CMAKE_COMMAND} -E touch ${vesk_bundle_stamp}
  DEPENDS content_build ${vesk_bundle_sources}
  COMMENT "Building asset bundles"
  VERBATIM)
add_custom_target(content_bundles DEPENDS ${vesk_bundle_stamp})
add_dependencies(content content_bundles)
