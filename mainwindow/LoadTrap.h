#pragma once
// The main window's load runs as a list of steps under one trap: a step that fails asks
// "error: " and its description with Retry and Cancel. Retry goes on with the next step (the
// failing one is not repeated); Cancel ends the load.

#include <QString>
#include <QVector>
#include <functional>

class Prompts;

struct LoadStep {
    QString name;
    std::function<QString()> run;  // the error description, empty when the step worked
};

// True when every step ran (failures answered with Retry), false after a Cancel.
bool runLoadSteps(const QVector<LoadStep> &steps, Prompts &prompts);
