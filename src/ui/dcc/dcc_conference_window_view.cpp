/*
 * Builds the conference window: a text browser with the local page when that file exists
 * (otherwise a plain sentence naming the target) and a plain-text status line under it. The
 * constructor installs itself as the form's OnChanged callback, so every change rewrites the title
 * and status through Refresh. Detach clears that callback and the form pointer, and after that
 * Refresh and closeEvent do nothing. A close request is ignored here and handed to the form's
 * CloseWindow, which decides the window's fate.
 */
#include "ui/dcc/dcc_conference_window_view.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "dcc/dcc_conference_form.h"
#include "ui/desktop/qt_text.h"

TDccConferenceWindowView::TDccConferenceWindowView(TDCCConferenceForm& form) : form_(&form) {
  // Qt must not delete the window on close; it is released through the view that owns it.
  setAttribute(Qt::WA_DeleteOnClose, false);
  resize(420, 320);
  page_ = new QTextBrowser(this);
  // A local page only: links to elsewhere open in the desktop's browser.
  page_->setOpenExternalLinks(true);
  const QString path = ToQString(TDCCConferenceForm::PagePath());
  if (QFileInfo::exists(path)) page_->setSource(QUrl::fromLocalFile(path));
  else
    page_->setPlainText(ToQString("Chat audio/video con " + form.Target() +
                                  ".\nLa conversazione si svolge nel programma di conferenza del desktop."));
  status_ = new QLabel(this);
  status_->setTextFormat(Qt::PlainText);  // names and masks from the network
  status_->setFrameShape(QFrame::StyledPanel);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(page_, 1);
  layout->addWidget(status_);
  form.OnChanged = [this] { Refresh(); };
  Refresh();
}

// Qualified so the call plainly targets this class's Detach while the object is being destroyed.
TDccConferenceWindowView::~TDccConferenceWindowView() { TDccConferenceWindowView::Detach(); }

void TDccConferenceWindowView::Detach() {
  if (form_) form_->OnChanged = nullptr;
  form_ = nullptr;
}

void TDccConferenceWindowView::Refresh() {
  if (!form_) return;
  setWindowTitle(ToQString(form_->Caption()));
  status_->setText(ToQString(form_->StatusText()));
}

void TDccConferenceWindowView::closeEvent(QCloseEvent* event) {
  // Ignored so the window stays open until the form acts; with no form left, closing does nothing.
  event->ignore();
  if (TDCCConferenceForm* form = form_) form->CloseWindow();
}
