# The round from the chapter to the report against the reference backend,
# with restarts of the application: a program of its own (it keeps its data
# folder across its three starts), run by run-round-e2e.
add_executable(zr_ui_round_e2e RoundEndToEndTest.cpp)
target_link_libraries(zr_ui_round_e2e PRIVATE zozurud_shell GTest::gtest zr_warnings)
add_test(NAME zr_ui_round_e2e
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/run-round-e2e
          ${PROJECT_SOURCE_DIR} $<TARGET_FILE:zr_ui_round_e2e> ${CMAKE_CURRENT_BINARY_DIR}/screenshots)
set_tests_properties(zr_ui_round_e2e PROPERTIES LABELS ui TIMEOUT 600)
if(TARGET zozurud-devserver)
  add_dependencies(zr_ui_round_e2e zozurud-devserver)
  set_tests_properties(zr_ui_round_e2e PROPERTIES
    ENVIRONMENT "ZR_DEVSERVER_BIN=$<TARGET_FILE:zozurud-devserver>")
endif()
