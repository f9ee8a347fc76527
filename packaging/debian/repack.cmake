# Run by CPack after it has made the .deb, to take out what the builder's machine put in:
# - CPack counts Installed-Size from what the file system says of its staging folder,
#   folders included, which differs between file systems; Debian counts each file's size
#   in KiB rounded up, and one KiB for each folder;
# - the folders that installing made have the umask's modes (under umask 077 dpkg would
#   make /usr/share/potemu root's alone); Debian's are 0755.
# The package is unpacked, mended and packed again by dpkg-deb, which sorts the members
# and takes their times and its own from SOURCE_DATE_EPOCH.

find_program(DPKG_DEB dpkg-deb REQUIRED)
set(folder_mode OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
    WORLD_EXECUTE)
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
    if(NOT deb MATCHES "\\.deb$")
        continue()
    endif()
    set(root ${CPACK_TOPLEVEL_DIRECTORY}/repack)
    file(REMOVE_RECURSE ${root})
    # Unpacked by a user who isn't root, the files would take the umask too.
    execute_process(COMMAND sh -c "umask 022 && exec \"$0\" --raw-extract \"$1\" \"$2\""
                            ${DPKG_DEB} ${deb} ${root}
                    COMMAND_ERROR_IS_FATAL ANY)

    set(kib 0)
    file(GLOB_RECURSE entries LIST_DIRECTORIES true RELATIVE ${root} ${root}/*)
    foreach(entry IN LISTS entries)
        set(path ${root}/${entry})
        if(IS_SYMLINK ${path})
            math(EXPR kib "${kib} + 1")
        elseif(IS_DIRECTORY ${path})
            file(CHMOD ${path} PERMISSIONS ${folder_mode})
            if(NOT entry STREQUAL "DEBIAN")
                math(EXPR kib "${kib} + 1")
            endif()
        elseif(entry MATCHES "^DEBIAN/")
            file(CHMOD ${path} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
        else()
            file(SIZE ${path} bytes)
            math(EXPR kib "${kib} + (${bytes} + 1023) / 1024")
        endif()
    endforeach()
    file(CHMOD ${root} PERMISSIONS ${folder_mode})

    file(READ ${root}/DEBIAN/control control)
    string(REGEX REPLACE "\nInstalled-Size: [0-9]+\n" "\nInstalled-Size: ${kib}\n" control
           "${control}")
    file(WRITE ${root}/DEBIAN/control "${control}")
    execute_process(COMMAND ${DPKG_DEB} --root-owner-group -Zgzip --build ${root} ${deb}
                    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
    file(REMOVE_RECURSE ${root})
endforeach()
