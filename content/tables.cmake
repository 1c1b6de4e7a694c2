# The design-table file: tablegen turns content/tables/*.json into the built-in
# resource "tabtoyData", rebuilt whenever a table source changes.
file(GLOB VESK_TABLE_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/tables/*.json)
set(VESK_TABLE_FILE ${CMAKE_BINARY_DIR}/bin/Resources/tabtoyData.bytes)
add_custom_command(
  OUTPUT ${VESK_TABLE_FILE}
  COMMAND tablegen ${CMAKE_SOURCE_DIR}/content/tables -o ${VESK_TABLE_FILE}
  DEPENDS tablegen ${VESK_TABLE_SOURCES}
  COMMENT "Building the design tables (tabtoyData)"
  VERBATIM)
add_custom_target(content_tables DEPENDS ${VESK_TABLE_FILE})
add_dependencies(content content_tables)
