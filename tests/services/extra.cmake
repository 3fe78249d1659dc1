# The services' tests read the installation the build assembles (GBK scripts, the hall's
# type definitions, the skin) and run the client against the demo hall in the process,
# with the application tests' program fixture and hall entry.
target_sources(test_services PRIVATE ${PROJECT_SOURCE_DIR}/tests/lobby_app/AppTestSupport.cpp
  ${PROJECT_SOURCE_DIR}/tests/lobby_app/HallEntry.cpp ${PROJECT_SOURCE_DIR}/tests/hall_server/HallFixture.cpp)
target_include_directories(test_services PRIVATE ${PROJECT_SOURCE_DIR}/tests/lobby_app ${PROJECT_SOURCE_DIR}/tests/hall_server)
target_compile_definitions(test_services PRIVATE HALL_INSTALL_DIR="${HALL_INSTALL_DIR}"
  HALL_SCENARIO="${PROJECT_SOURCE_DIR}/tools/hall_server/scenario/default.json")
add_dependencies(test_services hall hall_installation)
target_link_libraries(test_services PRIVATE lobby hall_server_core hall_probe_core)
