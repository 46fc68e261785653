# Writes the initial database template that new data folders are seeded with.
#   cmake -DHBTOOL=<hbtool> -DOUTPUT=<template path> -P initial-database.cmake
# Only OUTPUT is written (through a temporary name beside it); a user's database
# in the same folder is never touched.
if(NOT HBTOOL OR NOT OUTPUT)
  message(FATAL_ERROR "initial-database.cmake needs HBTOOL and OUTPUT")
endif()
set(part "${OUTPUT}.part")
file(REMOVE "${part}" "${part}-wal" "${part}-shm" "${part}-journal")
# The template carries the built-in key: no key from the environment or from the
# builder's own settings reaches it.
unset(ENV{HEARTHBOOK_DB_KEY})
set(ENV{HEARTHBOOK_HOME} "${OUTPUT}.no-settings")
execute_process(COMMAND "${HBTOOL}" init-db "${part}" RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  file(REMOVE "${part}")
  message(FATAL_ERROR "hbtool init-db failed (${rc})")
endif()
file(RENAME "${part}" "${OUTPUT}")
