# DLLs the programs need only for some tools (file boxes, FTP, protected
# secrets, the user list, archive encryption). Loading a DLL costs start-up time, most
# of all under Wine, so a program whose target property KV_DELAY_LOAD is on
# (kvn.exe) loads these at their first call, through delay-loaded import
# libraries; every other program (tests, the scheduler, benchmarks) links
# them as usual. Libraries name kv_on_demand_dlls instead of the DLLs.
find_program(KV_DLLTOOL NAMES ${TOOLCHAIN_TRIPLE}-dlltool dlltool REQUIRED)

add_library(kv_on_demand_dlls INTERFACE)
add_custom_target(kv_delay_import_libraries)
set(kv_regular_imports "")
set(kv_delayed_imports "")

# name: a name for the files; importlib: the toolchain's import library.
function(kv_on_demand_dll name importlib)
  execute_process(COMMAND ${KV_DLLTOOL} --identify ${importlib} OUTPUT_VARIABLE dll
                  OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
  string(REGEX REPLACE "[\r\n].*" "" dll "${dll}")
  if(NOT status EQUAL 0 OR dll STREQUAL "")
    message(FATAL_ERROR "no DLL named by ${importlib}")
  endif()
  set(dir ${CMAKE_BINARY_DIR}/delay-import)
  set(def ${dir}/${name}.def)
  set(out ${dir}/lib${name}_delay.a)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${CMAKE_COMMAND} -DNM=${CMAKE_NM} -DIMPORTLIB=${importlib} -DDLL=${dll} -DDEF=${def}
            -P ${CMAKE_SOURCE_DIR}/cmake/WriteDelayDef.cmake
    COMMAND ${KV_DLLTOOL} --input-def ${def} --output-delaylib ${out} --dllname ${dll}
    DEPENDS ${importlib} ${CMAKE_SOURCE_DIR}/cmake/WriteDelayDef.cmake
    COMMENT "Delay-loaded import library of ${dll}")
  add_custom_target(kv_delay_${name} DEPENDS ${out})
  add_dependencies(kv_delay_import_libraries kv_delay_${name})
  set(kv_regular_imports ${kv_regular_imports} ${importlib} PARENT_SCOPE)
  set(kv_delayed_imports ${kv_delayed_imports} ${out} PARENT_SCOPE)
endfunction()

foreach(name comdlg32 crypt32 wininet netapi32 bcrypt)
  find_library(KV_IMPORT_${name} ${name} REQUIRED)
  kv_on_demand_dll(${name} ${KV_IMPORT_${name}})
endforeach()

string(REPLACE ";" "$<SEMICOLON>" kv_regular_imports "${kv_regular_imports}")
string(REPLACE ";" "$<SEMICOLON>" kv_delayed_imports "${kv_delayed_imports}")
target_link_libraries(kv_on_demand_dlls INTERFACE
  "$<IF:$<BOOL:$<TARGET_PROPERTY:KV_DELAY_LOAD>>,${kv_delayed_imports},${kv_regular_imports}>")

# Makes `target` load the on-demand DLLs at their first call.
function(kv_delay_load target)
  set_target_properties(${target} PROPERTIES KV_DELAY_LOAD ON)
  add_dependencies(${target} kv_delay_import_libraries)
endfunction()
