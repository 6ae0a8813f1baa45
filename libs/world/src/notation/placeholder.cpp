// Notation sources live beside this file.
