# The connector's tests talk to the socket library's test peer.
target_sources(test_lobby_core PRIVATE ${PROJECT_SOURCE_DIR}/tests/socket/TestPeer.cpp)
target_include_directories(test_lobby_core PRIVATE ${PROJECT_SOURCE_DIR}/tests/socket)
# The installation's data files, which the table tests read as they are shipped.
target_compile_definitions(test_lobby_core PRIVATE HALL_DATA_DIR="${PROJECT_SOURCE_DIR}/data")
# The notices' tests use the installation's UI scripts, fonts and images.
target_compile_definitions(test_lobby_core PRIVATE HALL_INSTALL_DIR="${HALL_INSTALL_DIR}")
add_dependencies(test_lobby_core hall_installation)
# The layer check reads the repository's sources.
target_compile_definitions(test_lobby_core PRIVATE HALL_SOURCE_ROOT="${PROJECT_SOURCE_DIR}")
