# The information window of "/c", its frame artwork and its roaming thread.
add_library(drowsel_player_control STATIC
  ${CMAKE_CURRENT_LIST_DIR}/ControlArtwork.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ControlUnit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RoamUnit.cpp)
target_link_libraries(drowsel_player_control PUBLIC
  drowsel_options drowsel_player_windows control_kit platform_forms platform_rz)
