# Start-up's data folder, package and settings, and the shared utilities.
add_library(drowsel_player_core STATIC
  ${CMAKE_CURRENT_LIST_DIR}/Share.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SaveFileUnit.cpp
)
target_link_libraries(drowsel_player_core PUBLIC drowsel_options platform_core platform_sys platform_graphics
  platform_forms)
