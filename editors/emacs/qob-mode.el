;;; qob-mode.el --- QOB event files, checked by qoblist  -*- coding: utf-8; lexical-binding: t -*-

;;; Commentary:

;; A major mode for QOB event files (*.qob), whose events are lines of
;; fields, `^' name `%' digits.  It marks, as they are typed, what
;; qoblist rejects (an error: a line that does not start with `^', `%' or
;; its end; a byte in a value that is no digit, blanks at a line's end
;; among them) and what it warns of (a name that is no key, whose value
;; it drops; in a name, a character outside ASCII, a blank or an
;; invisible one: a look-alike of a key, a zero-width space).
;;
;; M-x compile runs qoblist on the file, and each of its diagnostics is
;; an entry that next-error takes you to, at the byte it points at, typed
;; a warning or an error.

;;; Code:

(require 'compile)

(defconst qob-program
  (let* ((here (or load-file-name buffer-file-name))
         (installed (and here (expand-file-name "../../../bin/qoblist"
                                                (file-name-directory here)))))
    (if (and installed (file-executable-p installed)) installed "qoblist"))
  "The qoblist installed beside this file (PREFIX/bin, for a file in
PREFIX/share/emacs/site-lisp), else the one on `exec-path'.")

(defconst qob--message
  "^\\(.+?\\):\\([0-9]+\\):\\([0-9]+\\): \\(?:\\(warning\\|警告\\)\\|error\\|エラー\\): "
  "A diagnostic of qoblist on a terminal: the file, the line, the byte's
column, and the level, a warning or an error, in English or in Japanese.")

(defun qob--byte-to-column ()
  "The character column of the byte that the qoblist message just
matched points at.  qoblist counts bytes; Emacs moves by characters, so
the characters of the line, as the file holds them (in its buffer, or
read from the disk), are counted until they make as many bytes."
  (let* ((file (expand-file-name (match-string-no-properties 1)))
         (line (string-to-number (match-string-no-properties 2)))
         (bytes (1- (string-to-number (match-string-no-properties 3))))
         (visiting (find-buffer-visiting file))
         (column 0))
    (with-temp-buffer
      (let ((coding (cond (visiting
                           (insert-buffer-substring visiting)
                           (buffer-local-value 'buffer-file-coding-system visiting))
                          ((file-readable-p file)
                           (insert-file-contents file)
                           last-coding-system-used)
                          (t 'utf-8))))
        (setq coding (coding-system-change-eol-conversion coding 'unix))
        (goto-char (point-min))
        (forward-line (1- line))
        (while (and (> bytes 0) (not (eolp)))
          (setq bytes (- bytes (length (encode-coding-string
                                        (string (char-after)) coding t))))
          (setq column (1+ column))
          (forward-char 1))))
    (1+ column)))

(add-to-list 'compilation-error-regexp-alist-alist
             `(qoblist ,qob--message 1 2 qob--byte-to-column (4 . nil)))
(add-to-list 'compilation-error-regexp-alist 'qoblist)

(defface qob-undefined-face '((t :inherit font-lock-warning-face))
  "A field name that is no key: its value is dropped."
  :group 'qob)

(defface qob-strange-face '((t :inherit font-lock-warning-face :underline t))
  "A character in a field name outside ASCII, a blank or an invisible one."
  :group 'qob)

(defface qob-error-face '((t :inherit error))
  "What qoblist rejects."
  :group 'qob)

(defun qob--in-name-p (pos)
  "Whether a field name runs on at POS, which starts a line: the last
`^' or `%' before it is a `^'."
  (save-excursion
    (goto-char pos)
    (and (re-search-backward "[%^]" nil t) (eq (char-after) ?^))))

(defun qob--line-end ()
  "Where the line at point ends for qoblist, which reads CR LF as a line
end: before the CR of a CR LF that Emacs kept, as it does in a file
whose line ends are mixed.  (In a buffer read with the CRs of CR LF
dropped, a CR left at a line's end stood before another CR: a byte of
the line.)"
  (let ((eol (line-end-position)))
    (if (and (> eol (line-beginning-position)) (eq (char-before eol) ?\r) (< eol (point-max))
             (not (eql (coding-system-eol-type buffer-file-coding-system) 1)))
        (1- eol)
      eol)))

(defun qob--fontify (limit)
  "Marks the lines from point to LIMIT by the rules qoblist reads them by.
Returns nil: it marks them itself."
  (let ((name (qob--in-name-p (line-beginning-position))))
    (goto-char (line-beginning-position))
    (while (< (point) limit)
      (let ((bol (point)) (eol (qob--line-end)))
        (cond ((or name (= bol eol)))
              ((memq (char-after) '(?^ ?%)))
              (t (put-text-property bol (1+ bol) 'face 'qob-error-face)))
        (while (< (point) eol)
          (let ((c (char-after)))
            (cond
             ((eq c ?^)
              (put-text-property (point) (1+ (point)) 'face 'font-lock-keyword-face)
              (forward-char 1)
              (let ((start (point)))
                (skip-chars-forward "^%^\n" eol)
                (setq name t)
                (qob--fontify-name start (point))))
             ((eq c ?%)
              (put-text-property (point) (1+ (point)) 'face 'font-lock-keyword-face)
              (forward-char 1)
              (setq name nil)
              (let ((start (point)))
                (skip-chars-forward "^%^\n" eol)
                (qob--fontify-value start (point))))
             (name
              (let ((start (point)))
                (skip-chars-forward "^%^\n" eol)
                (qob--fontify-name start (point))))
             (t (forward-char 1)))))
        (forward-line 1)))
    nil))

(defun qob--fontify-name (start end)
  "Marks the part of a name from START to END: a key alone, or a warning."
  (if (and (= (- end start) 1) (memq (char-after start) '(?I ?K ?V ?L ?W ?M ?T))
           (eq (char-after end) ?%))
      (put-text-property start end 'face 'font-lock-variable-name-face)
    (put-text-property start end 'face 'qob-undefined-face)
    (save-excursion
      (goto-char start)
      (while (re-search-forward "[^!-~]" end t)
        (put-text-property (match-beginning 0) (match-end 0) 'face 'qob-strange-face)))))

(defun qob--fontify-value (start end)
  "Marks a value from START to END: its digits, and anything else an error."
  (save-excursion
    (goto-char start)
    (while (< (point) end)
      (let ((from (point)))
        (if (memq (char-after) '(?0 ?1 ?2 ?3 ?4 ?5 ?6 ?7 ?8 ?9))
            (progn (skip-chars-forward "0-9" end)
                   (put-text-property from (point) 'face 'font-lock-constant-face))
          (skip-chars-forward "^0-9" end)
          (put-text-property from (point) 'face 'qob-error-face))))))

(defconst qob-font-lock-keywords '(qob--fontify)
  "QOB files are marked by one function, which reads each line as qoblist
reads it.")

(defun qob--extend-region ()
  "Fontifies whole lines, and from where a name that runs on began."
  (let ((start (save-excursion (goto-char font-lock-beg) (line-beginning-position))))
    (when (qob--in-name-p start)
      (save-excursion
        (goto-char start)
        (re-search-backward "\\^" nil t)
        (setq start (line-beginning-position))))
    (when (< start font-lock-beg)
      (setq font-lock-beg start)
      t)))

;;;###autoload
(define-derived-mode qob-mode prog-mode "QOB"
  "A major mode for QOB event files, which qoblist lists.
\\[compile] runs qoblist on the file; \\[next-error] takes you to each of
its diagnostics."
  (setq-local font-lock-defaults '(qob-font-lock-keywords t))
  (setq-local font-lock-multiline t)
  (add-hook 'font-lock-extend-region-functions #'qob--extend-region nil t)
  ;; qoblist's columns count bytes; the column function above turns them
  ;; into characters, which a TAB is one of.
  (setq-local compilation-error-screen-columns nil)
  (when buffer-file-name
    (setq-local compile-command
                (concat (shell-quote-argument qob-program) " "
                        (shell-quote-argument (file-name-nondirectory buffer-file-name))))))

;;;###autoload
(add-to-list 'auto-mode-alist '("\\.qob\\'" . qob-mode))

(provide 'qob-mode)

;; qob-lsp, the language server that reports what qoblist's own reader
;; reports, for Eglot (built in from Emacs 29; Debian 12's elpa-eglot):
;; M-x eglot in a QOB buffer starts it.
(defconst qob-lsp-program
  (let* ((here (or load-file-name buffer-file-name))
         (installed (and here (expand-file-name "../../../bin/qob-lsp"
                                                (file-name-directory here)))))
    (if (and installed (file-executable-p installed)) installed "qob-lsp"))
  "The qob-lsp installed beside this file (PREFIX/bin), else the one on
`exec-path'.")

(with-eval-after-load 'eglot
  (add-to-list 'eglot-server-programs `(qob-mode . (,qob-lsp-program))))

;;; qob-mode.el ends here
