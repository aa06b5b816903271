# Start-up's data folder, package and settings, and the shared utilities.
add_library(drowsel_player_core STATIC
  ${CMAKE_CURRENT_LIST_DIR}/Share.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SaveFileUnit.cpp
)
target_link_libraries(drowsel_player_core PUBLIC drowsel_options platform_core platform_sys platform_graphics)
# The message box and shell routines of Share need the windowing layer.
if(TARGET platform_forms)
  target_sources(drowsel_player_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/ShareMessages.cpp)
  target_link_libraries(drowsel_player_core PUBLIC platform_forms)
endif()
