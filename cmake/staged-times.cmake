# Run by CPack once it has installed what it packs, before it packs it: gives
# every staged file and folder the time SOURCE_DATE_EPOCH names, where it is
# set, for the installer, whose File command keeps each file's own time.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
    file(GLOB_RECURSE staged LIST_DIRECTORIES true "${CPACK_TEMPORARY_DIRECTORY}/*")
    execute_process(COMMAND touch -h -d "@$ENV{SOURCE_DATE_EPOCH}" -- ${staged}
                    COMMAND_ERROR_IS_FATAL ANY)
endif()
