# The programs the tests start, the demo hall's type definitions the tests read the
# hall's texts with, and the socket tests' scripted peer for the probe's own connection.
add_dependencies(${target} hall_server demo_game)
target_compile_definitions(${target} PRIVATE
  HALL_SERVER_PROGRAM="$<TARGET_FILE:hall_server>"
  DEMO_GAME_PROGRAM="$<TARGET_FILE:demo_game>"
  HALL_UPDATE_DIR="${PROJECT_SOURCE_DIR}/data/Update")
target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests/socket/TestPeer.cpp)
target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests/socket)
