# Helper programs of the window-manager tests: a peer process for registered messages, a
# window minimised and restored on the sdl display, and the demonstration program whose
# screenshots the display tests compare.
add_executable(user_peer_helper ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/helper/PeerHelper.cpp)
hall_target_options(user_peer_helper)
target_link_libraries(user_peer_helper PRIVATE platform_user)
add_executable(user_minimize_helper ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/helper/MinimizeHelper.cpp)
hall_target_options(user_minimize_helper)
target_link_libraries(user_minimize_helper PRIVATE platform_user)
add_dependencies(${target} user_peer_helper user_minimize_helper hall_demo)
target_compile_definitions(${target} PRIVATE
  HALL_PEER_HELPER="$<TARGET_FILE:user_peer_helper>"
  HALL_MINIMIZE_HELPER="$<TARGET_FILE:user_minimize_helper>"
  HALL_LSAN_SUPPRESSIONS="${CMAKE_CURRENT_SOURCE_DIR}/${dir}/lsan.supp"
  HALL_DEMO="$<TARGET_FILE:hall_demo>")
