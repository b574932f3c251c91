// Registers the data document classes by their run-time class names, so
// that the workspace file can create them again. Called once by the program
// and by the tests (objects of a static library are linked only when
// referenced).
#pragma once

void RegisterDocumentClasses();
