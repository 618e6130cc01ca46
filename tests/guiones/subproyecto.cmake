# Configures a project that takes this one in with add_subdirectory, as a larger build would, and
# checks that the program and its fixtures still find their share folder here (the artwork, the
# schema), not in the outer project's source folder.
#   -DFUENTE=<this project's source folder> -DTRABAJO=<scratch folder> -DGENERADOR=<CMake generator>
file(REMOVE_RECURSE "${TRABAJO}")
file(MAKE_DIRECTORY "${TRABAJO}/fuente")
file(WRITE "${TRABAJO}/fuente/CMakeLists.txt"
     "cmake_minimum_required(VERSION 3.25)\n"
     "project(Envoltorio LANGUAGES CXX)\n"
     "add_subdirectory(\"${FUENTE}\" trevimo)\n")
execute_process(
    COMMAND "${CMAKE_COMMAND}" -S "${TRABAJO}/fuente" -B "${TRABAJO}/build" -G "${GENERADOR}"
            -DTREVIMO_TESTS=OFF -DTREVIMO_BENCH=OFF
    RESULT_VARIABLE resultado OUTPUT_VARIABLE salida ERROR_VARIABLE salida)
if(NOT resultado EQUAL 0)
    message(FATAL_ERROR "the outer project does not configure:\n${salida}")
endif()
file(GLOB_RECURSE reglas "${TRABAJO}/build/*.ninja" "${TRABAJO}/build/*flags.make")
set(encontrada FALSE)
foreach(archivo IN LISTS reglas)
    file(READ "${archivo}" texto)
    string(FIND "${texto}" "TREVIMO_SHARE_DIR=" donde)
    if(donde EQUAL -1)
        continue()
    endif()
    string(FIND "${texto}" "TREVIMO_SHARE_DIR=\\\"${FUENTE}/share\\\"" bien)
    if(bien EQUAL -1)
        string(SUBSTRING "${texto}" ${donde} 200 cual)
        message(FATAL_ERROR "the share folder is not this project's own (${archivo}): ${cual}")
    endif()
    set(encontrada TRUE)
endforeach()
if(NOT encontrada)
    message(FATAL_ERROR "no compile rule defines TREVIMO_SHARE_DIR")
endif()
file(REMOVE_RECURSE "${TRABAJO}")
