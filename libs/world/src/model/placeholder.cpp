// World model sources live beside this file.
