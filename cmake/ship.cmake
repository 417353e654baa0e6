# Copies the read-only files that ship beside the executable.
file(MAKE_DIRECTORY ${BIN}/skins)
file(GLOB skins ${SRC}/skins/*.qss ${SRC}/skins/*.png)
if(skins)
    file(COPY ${skins} DESTINATION ${BIN}/skins)
endif()
if(EXISTS ${SRC}/resources/help.rtf)
    file(COPY ${SRC}/resources/help.rtf DESTINATION ${BIN})
endif()
