# The show window, its splash and polling thread, and the font text.
add_library(drowsel_player_windows STATIC
  ${CMAKE_CURRENT_LIST_DIR}/MainUnit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ShareFontUnit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ShowUnit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ThreadUnit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UnitPreviewWindow.cpp)
target_link_libraries(drowsel_player_windows PUBLIC
  drowsel_options drowsel_player_core platform_forms platform_graphics drowsel_transitionbox platform_rz
  control_kit platform_media platform_flash)
