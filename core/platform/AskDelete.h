#pragma once

#include <QString>

class QWidget;

// Every deletion asks first, with 否 as the answer Enter gives; true for Yes.
bool AskDelete(QWidget *parent, const QString &text = QStringLiteral("确定要删除吗？"));
