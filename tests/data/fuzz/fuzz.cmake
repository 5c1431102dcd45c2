# Fuzz targets of the file readers (and of the schema check of a picked file). The test suite replays
# their seeds (data_tst_fuzz_replay; tst_schema_check_repro for the schema check); with clang, one
# libFuzzer program per reader is built as well (scripts/fuzz.sh runs them).
add_library(velmora_fuzz_targets STATIC ${CMAKE_CURRENT_LIST_DIR}/fuzz_targets.cpp
                                        ${CMAKE_CURRENT_LIST_DIR}/fuzz_targets.h)
target_link_libraries(velmora_fuzz_targets PUBLIC velmora_core)
target_include_directories(velmora_fuzz_targets PUBLIC ${CMAKE_CURRENT_LIST_DIR}/..)
target_compile_definitions(velmora_fuzz_targets PRIVATE VELMORA_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
if(TARGET data_tst_fuzz_replay)
  target_link_libraries(data_tst_fuzz_replay PRIVATE velmora_fuzz_targets)
endif()

if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  foreach(reader Csv Xlsx Xls NotificationXml TaxpayerFile SchemaCheck)
    string(TOLOWER ${reader} name)
    add_executable(fuzz_${name} ${CMAKE_CURRENT_LIST_DIR}/fuzz_main.cpp)
    set_target_properties(fuzz_${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
    target_compile_definitions(fuzz_${name} PRIVATE VELMORA_FUZZ_TARGET=${reader})
    target_compile_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(fuzz_${name} PRIVATE velmora_fuzz_targets)
  endforeach()
endif()
