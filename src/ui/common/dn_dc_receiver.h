// What the dn/dc estimate hands its result to: the summary's dn/dc box and its results. The
// dn/dc window knows only this face, not the summary window itself.
#pragma once

#include <QString>

namespace vorlane::ui {

class DnDcReceiver {
 public:
  virtual ~DnDcReceiver() = default;

  // Puts a text into the dn/dc box without taking it as dn/dc; whoever calls this stores dnDc
  // and runs ComputeResults itself.
  virtual void SetDnDcTextQuietly(const QString& text) = 0;
  // The dn/dc box's text as it stands.
  virtual QString DnDcText() const = 0;
  // The optical constant, Mw and A2 from dnDc and the c/R(q=0) vs c fit, stored and shown.
  virtual void ComputeResults() = 0;
  // Lets the Zimm Plot command be used once an Mw of these fits exists.
  virtual void EnableZimmPlot() = 0;
  // Puts the keyboard focus into the dn/dc box.
  virtual void FocusDnDc() = 0;
  // Shows results kept from before: the dn/dc and its uncertainty as typed then, taken again.
  virtual void RestoreResults(const QString& dnDcText, const QString& dnDcErrText) = 0;
};

}  // namespace vorlane::ui
