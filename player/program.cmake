# The Drowsel program. The delivered file ends with an empty package trailer
# (four zero bytes), so that it counts as a program without a package.
add_executable(Drowsel ${CMAKE_CURRENT_LIST_DIR}/Drowsel.cpp)
target_link_libraries(Drowsel PRIVATE drowsel_options drowsel_player_core platform_forms drowsel_player_windows
  drowsel_player_control)
add_custom_command(TARGET Drowsel POST_BUILD
  COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:Drowsel>
          -P ${CMAKE_CURRENT_LIST_DIR}/AppendEmptyTrailer.cmake
  VERBATIM)
