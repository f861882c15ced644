# The check must fail on the fixture, naming the upward include and the Qt
# include, and nothing else.
execute_process(COMMAND ${PYTHON} ${CHECK} ${ROOT}
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(CONCAT expected "src/data/Record.h:4: includes core/Session.h (core), a layer above data\n"
  "src/data/Record.h:6: includes Qt (QString); only src/platform/qt and app may\n")
if(result EQUAL 0 OR NOT out STREQUAL expected)
  message(FATAL_ERROR "check-layers gave ${result}:\n${out}${err}\nexpected a failure with:\n${expected}")
endif()
