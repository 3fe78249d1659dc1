# The log-in's tests run the program on the installation the build assembles (copied into
# each test process's folder, as the application's tests do) against the demo hall in the
# test process, or against the socket library's scripted peer where a server must answer
# what the demo hall never would. The screenshot mode's log-in (tools/hall) is tested on
# its own too.
target_sources(test_login PRIVATE
  ${PROJECT_SOURCE_DIR}/tests/lobby_app/AppTestSupport.cpp
  ${PROJECT_SOURCE_DIR}/tests/socket/TestPeer.cpp
  ${PROJECT_SOURCE_DIR}/tests/hall_server/HallFixture.cpp
  ${PROJECT_SOURCE_DIR}/tools/hall/DemoLogIn.cpp)
target_include_directories(test_login PRIVATE ${PROJECT_SOURCE_DIR}/tests/socket ${PROJECT_SOURCE_DIR}/tests/lobby_app
  ${PROJECT_SOURCE_DIR}/tests/hall_server ${PROJECT_SOURCE_DIR}/tools/hall)
target_compile_definitions(test_login PRIVATE HALL_INSTALL_DIR="${HALL_INSTALL_DIR}")
add_dependencies(test_login hall hall_installation)
