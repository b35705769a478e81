#pragma once

#include <QDialog>

// Help > About: the product name, version, release and the maker's contact lines.
class TQELAboutBox : public QDialog {
    Q_OBJECT

public:
    explicit TQELAboutBox(QWidget* parent = nullptr);
};
