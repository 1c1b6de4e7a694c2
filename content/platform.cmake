# The platform layer's deployment settings, shipped as the built-in resource "PlatformSetting".
set(platform_setting_src ${CMAKE_CURRENT_SOURCE_DIR}/settings/PlatformSetting.json)
set(platform_setting_out ${CMAKE_BINARY_DIR}/bin/Resources/PlatformSetting.json)
add_custom_command(OUTPUT ${platform_setting_out}
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${platform_setting_src} ${platform_setting_out}
  DEPENDS ${platform_setting_src}
  COMMENT "Platform settings")
add_custom_target(content_platform_setting DEPENDS ${platform_setting_out})
add_dependencies(content content_platform_setting)
