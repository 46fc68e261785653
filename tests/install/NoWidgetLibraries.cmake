# Fails when a program that must stay free of widgets loads the GUI, widget,
# sound or D-Bus libraries of Qt. Run as: cmake -DPROGRAM=path -P this-file
execute_process(COMMAND ldd ${PROGRAM} OUTPUT_VARIABLE libs RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "ldd ${PROGRAM} failed")
endif()
string(REGEX MATCHALL "libQt6(Gui|Widgets|Multimedia|DBus|PrintSupport|OpenGL)[^ ]*" found "${libs}")
if(found)
  message(FATAL_ERROR "${PROGRAM} loads ${found}")
endif()
if(NOT libs MATCHES "libQt6Core")
  message(FATAL_ERROR "${PROGRAM}: ldd shows no Qt at all; the check would pass blindly")
endif()
message(STATUS "${PROGRAM} loads no widget library")
