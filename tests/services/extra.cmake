# The service pages' tests run the program on the installation the build assembles
# (copied into each test process's folder) and take it into the demo hall in the test
# process, as the main window's tests do.
target_sources(test_services PRIVATE
  ${PROJECT_SOURCE_DIR}/tests/lobby_app/AppTestSupport.cpp
  ${PROJECT_SOURCE_DIR}/tests/lobby_app/HallEntry.cpp
  ${PROJECT_SOURCE_DIR}/tests/hall_server/HallFixture.cpp)
target_include_directories(test_services PRIVATE ${PROJECT_SOURCE_DIR}/tests/lobby_app
  ${PROJECT_SOURCE_DIR}/tests/hall_server)
target_compile_definitions(test_services PRIVATE HALL_INSTALL_DIR="${HALL_INSTALL_DIR}")
add_dependencies(test_services hall hall_installation)
