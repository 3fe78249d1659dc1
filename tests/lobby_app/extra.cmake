# The application's tests run start-up on the installation the build assembles (copied
# into each test process's folder) and load it from the socket library's test peer.
target_sources(test_lobby_app PRIVATE ${PROJECT_SOURCE_DIR}/tests/socket/TestPeer.cpp
  ${PROJECT_SOURCE_DIR}/tests/hall_server/HallFixture.cpp)
target_include_directories(test_lobby_app PRIVATE ${PROJECT_SOURCE_DIR}/tests/socket ${PROJECT_SOURCE_DIR}/tests/hall_server)
target_compile_definitions(test_lobby_app PRIVATE HALL_INSTALL_DIR="${HALL_INSTALL_DIR}")
add_dependencies(test_lobby_app hall hall_installation)
# The main window's tests take the client into the demo hall, which runs in the test
# process (its libraries come from tools/, added after this folder).
target_link_libraries(test_lobby_app PRIVATE hall_server_core hall_probe_core)
