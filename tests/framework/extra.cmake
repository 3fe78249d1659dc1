# The loopback tests of the connector use the socket library's test peer.
target_sources(test_framework PRIVATE ${PROJECT_SOURCE_DIR}/tests/socket/TestPeer.cpp)
target_include_directories(test_framework PRIVATE ${PROJECT_SOURCE_DIR}/tests/socket)
