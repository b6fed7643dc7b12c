# Additional clean files
cmake_minimum_required(VERSION 3.16)

if("${CONFIG}" STREQUAL "" OR "${CONFIG}" STREQUAL "RelWithDebInfo")
  file(REMOVE_RECURSE
  "CMakeFiles/murmel_autogen.dir/AutogenUsed.txt"
  "CMakeFiles/murmel_autogen.dir/ParseCache.txt"
  "CMakeFiles/murmel_config_autogen.dir/AutogenUsed.txt"
  "CMakeFiles/murmel_config_autogen.dir/ParseCache.txt"
  "CMakeFiles/murmel_irc_autogen.dir/AutogenUsed.txt"
  "CMakeFiles/murmel_irc_autogen.dir/ParseCache.txt"
  "CMakeFiles/murmel_net_autogen.dir/AutogenUsed.txt"
  "CMakeFiles/murmel_net_autogen.dir/ParseCache.txt"
  "CMakeFiles/murmel_platform_autogen.dir/AutogenUsed.txt"
  "CMakeFiles/murmel_platform_autogen.dir/ParseCache.txt"
  "CMakeFiles/murmel_test_support_autogen.dir/AutogenUsed.txt"
  "CMakeFiles/murmel_test_support_autogen.dir/ParseCache.txt"
  "CMakeFiles/murmel_text_autogen.dir/AutogenUsed.txt"
  "CMakeFiles/murmel_text_autogen.dir/ParseCache.txt"
  "CMakeFiles/murmel_ui_autogen.dir/AutogenUsed.txt"
  "CMakeFiles/murmel_ui_autogen.dir/ParseCache.txt"
  "murmel_autogen"
  "murmel_config_autogen"
  "murmel_irc_autogen"
  "murmel_net_autogen"
  "murmel_platform_autogen"
  "murmel_test_support_autogen"
  "murmel_text_autogen"
  "murmel_ui_autogen"
  )
endif()
