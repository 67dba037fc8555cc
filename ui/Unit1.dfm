object Form1: TForm1
  Left = 213
  Top = 114
  Width = 436
  Height = 675
  Caption = 'Form1'
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  OldCreateOrder = False
  OnCreate = FormCreate
  PixelsPerInch = 96
  TextHeight = 13
  object Memo1: TMemo
    Left = 16
    Top = 32
    Width = 369
    Height = 457
    Lines.Strings = (
      'Memo1')
    ScrollBars = ssVertical
    TabOrder = 0
  end
  object Button2: TButton
    Left = 232
    Top = 504
    Width = 153
    Height = 57
    Caption = 'Smart Text Out'
    TabOrder = 1
    OnClick = Button2Click
  end
  object Button1: TButton
    Left = 16
    Top = 504
    Width = 153
    Height = 57
    Caption = 'Crazy Text Out'
    TabOrder = 2
    OnClick = Button1Click
  end
end
