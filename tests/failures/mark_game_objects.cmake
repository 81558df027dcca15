# Copies the game's library or a kit for the failure loop (cmake -P, with
# IN, OUT, PART (core or kit: the headless loop's; core_sdl or kit_sdl: the
# real SDL kit's; core_win or kit_win: the Windows build's, whose calls only
# are redirected), NM and OBJCOPY set):
# - every template instantiation and inline definition it holds (the weak
#   symbols) gets a name of its own, so the game's std::vector and
#   std::string are not merged with the tests' and the kit's copies;
# - its calls of the allocation and file functions go to the injector's
#   failpoint_ functions (failure_injector.cpp): of the headless kit its
#   allocation calls only (its file size is the one the game's calls reach).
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
# The Windows build's copies keep their names: only calls are redirected.
if(PART MATCHES "_win$")
  set(weak "")
elseif(NOT weak)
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
set(c_file_calls
  "fopen failpoint_fopen" "fread failpoint_fread" "fwrite failpoint_fwrite" "fputs failpoint_fputs"
  "fseek failpoint_fseek" "ftell failpoint_ftell" "fclose failpoint_fclose" "remove failpoint_remove")
if(PART MATCHES "_win$")
  set(calls "")
endif()
if(PART STREQUAL "core" OR PART STREQUAL "core_sdl")
  list(APPEND calls ${c_file_calls}
    "_ZN3kit9file_sizeEPKc failpoint_file_size" "_ZN3kit13open_new_fileEPKc failpoint_open_new_file")
endif()
# The real SDL kit's copy (real_kit/cycle_game.cpp): its own file calls, and its
# opens through SDL's libraries (sdl/sdl_file_points.cpp); its own
# file_size and open_new_file stay, as they are defined in it.
if(PART STREQUAL "kit_sdl")
  list(APPEND calls ${c_file_calls}
    "SDL_RWFromFile failpoint_SDL_RWFromFile" "IMG_Load failpoint_IMG_Load" "Mix_LoadMUS failpoint_Mix_LoadMUS"
    "Mix_LoadWAV failpoint_Mix_LoadWAV" "TTF_OpenFontIndex failpoint_TTF_OpenFontIndex")
endif()
# The game's calls that the real kit's driver sees first: the texts of a
# frame, its presents, the message boxes, the opener and the random draws.
if(PART STREQUAL "core_sdl" OR PART STREQUAL "core_win")
  list(APPEND calls
    "_ZN3kit9draw_textEiiPKcjj failpoint_draw_text" "_ZN3kit7presentEv failpoint_present"
    "_ZN3kit16present_progressEv failpoint_present_progress"
    "_ZN3kit11message_boxEPKcS1_j failpoint_message_box" "_ZN3kit10shell_openEPKc failpoint_shell_open"
    "_ZN3kit10random_intEi failpoint_random_int")
endif()
# The Windows build (win/failures_win.cmake): the game's file dialog is
# answered by the driver; the kit's own files' calls of the Windows API go
# through import pointers of the loop's (win/api_points_win.cpp).
if(PART STREQUAL "core_win")
  list(APPEND calls
    "_ZN3kit16choose_open_fileERNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEEPKNS_10FileFilterEiij failpoint_choose_open_file")
endif()
if(PART STREQUAL "kit_win")
  foreach(call CreateEventW CreateThread RegisterClassExW CreateWindowExW WriteFile
      waveOutOpen waveOutPrepareHeader waveOutUnprepareHeader waveOutClose waveOutGetErrorTextW
      CreateFileW ReadFile SetFilePointerEx GetFileAttributesW RegOpenKeyExW RegEnumValueW
      GetModuleFileNameW GetWindowsDirectoryW)
    list(APPEND calls "__imp_${call} __imp_failpoint_${call}")
  endforeach()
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

# The Windows build's own files ask for memory with operator new: each
# file's calls go to a failpoint_ function of its own (named after the
# file), as no symbolizer names the place of a call there.
if(PART STREQUAL "kit_win")
  set(objects_dir "${OUT}.objects")
  file(REMOVE_RECURSE "${objects_dir}")
  file(MAKE_DIRECTORY "${objects_dir}")
  foreach(file wave_out_win font_lookup_win font_faces)
    execute_process(COMMAND "${AR}" x "${OUT}" "${file}.cpp.obj" WORKING_DIRECTORY "${objects_dir}" RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "${file}.cpp.obj is not in ${OUT}")
    endif()
    execute_process(COMMAND "${OBJCOPY}" "--redefine-sym=_Znwy=failpoint_new_${file}" "${objects_dir}/${file}.cpp.obj"
      RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "objcopy could not mark ${file}.cpp.obj")
    endif()
    execute_process(COMMAND "${AR}" r "${OUT}" "${objects_dir}/${file}.cpp.obj" RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "ar could not put the marked ${file}.cpp.obj back into ${OUT}")
    endif()
  endforeach()
endif()
