# Every sprite of the content on one PNG for a person to look over (not part of ALL):
# build the target "contact_sheet", then open content/contact_sheet.png in the build folder.
add_custom_target(contact_sheet
  COMMAND content_build --source ${CMAKE_CURRENT_SOURCE_DIR} --contact-sheet ${VESK_CONTENT_OUT}/contact_sheet.png
  DEPENDS content_build
  COMMENT "Drawing the contact sheet of the content's sprites"
  VERBATIM)
