# The demo station's preparer takes a root folder and a share folder: an option is refused with
# its usage, and no station is made in a folder named after it.
#   -DPROGRAMA=<trevimo-estacion> -DTRABAJO=<scratch folder>
file(REMOVE_RECURSE "${TRABAJO}")
file(MAKE_DIRECTORY "${TRABAJO}")
foreach(opcion --help -h -)
    execute_process(COMMAND "${PROGRAMA}" "${opcion}" WORKING_DIRECTORY "${TRABAJO}"
                    RESULT_VARIABLE resultado OUTPUT_VARIABLE salida ERROR_VARIABLE errores)
    if(resultado EQUAL 0)
        message(FATAL_ERROR "'${opcion}' was accepted:\n${salida}${errores}")
    endif()
    if(NOT errores MATCHES "Uso: trevimo-estacion")
        message(FATAL_ERROR "'${opcion}' did not show the usage:\n${salida}${errores}")
    endif()
    file(GLOB creado "${TRABAJO}/*")
    if(creado)
        message(FATAL_ERROR "'${opcion}' created ${creado}")
    endif()
endforeach()
file(REMOVE_RECURSE "${TRABAJO}")
