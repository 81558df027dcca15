# Copies the game's library or the headless kit for the failure loop (cmake
# -P, with IN, OUT, PART (core or kit), NM and OBJCOPY set):
# - every template instantiation and inline definition it holds (the weak
#   symbols) gets a name of its own, so the game's std::vector and
#   std::string are not merged with the tests' and the kit's copies;
# - its calls of the allocation and file functions go to the injector's
#   failpoint_ functions (failure_injector.cpp): the kit's allocation calls
#   only (its file size is the one the game's calls reach).
execute_process(COMMAND "${NM}" --defined-only "${IN}" OUTPUT_VARIABLE listing RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "nm failed on ${IN}")
endif()
string(REPLACE "\n" ";" lines "${listing}")
set(weak "")
foreach(line IN LISTS lines)
  # W, V, u: weak and unique definitions; n: the names of the groups that
  # hold a constructor's or destructor's variants ("...C5Ev"), which must
  # change with them or the linker would keep another object's group.
  # DW.ref.* point the unwinder at the personality routine: left as they are.
  if(line MATCHES "^[0-9a-f]+ ([WVu] .+|n _Z.+)$")
    string(SUBSTRING "${CMAKE_MATCH_1}" 2 -1 symbol)
    if(NOT symbol MATCHES "^DW\\.ref\\.")
      list(APPEND weak "${symbol}")
    endif()
  endif()
endforeach()
list(REMOVE_DUPLICATES weak)
if(NOT weak)
  message(FATAL_ERROR "no template instantiations found in ${IN}: is it the game's library or kit?")
endif()

set(renames "")
foreach(symbol IN LISTS weak)
  string(APPEND renames "${symbol} failpoints.game.${symbol}\n")
endforeach()
set(calls
    "malloc failpoint_malloc" "calloc failpoint_calloc" "realloc failpoint_realloc"
    "_Znwm failpoint_new" "_Znam failpoint_new_array"
    "_ZnwmRKSt9nothrow_t failpoint_new_nothrow" "_ZnamRKSt9nothrow_t failpoint_new_array_nothrow")
if(NOT PART STREQUAL "kit")
  list(APPEND calls
    "fopen failpoint_fopen" "fread failpoint_fread" "fwrite failpoint_fwrite" "fputs failpoint_fputs"
    "fseek failpoint_fseek" "ftell failpoint_ftell" "fclose failpoint_fclose" "remove failpoint_remove"
    "_ZN3kit9file_sizeEPKc failpoint_file_size" "_ZN3kit13open_new_fileEPKc failpoint_open_new_file")
endif()
foreach(pair IN LISTS calls)
  string(APPEND renames "${pair}\n")
endforeach()
file(WRITE "${OUT}.renames" "${renames}")
file(REMOVE "${OUT}")
execute_process(COMMAND "${OBJCOPY}" "--redefine-syms=${OUT}.renames" "${IN}" "${OUT}" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "objcopy could not mark ${IN}")
endif()
